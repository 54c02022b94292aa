# Installation, for `cmake --install` and the Debian package (tools/package.sh with
# packaging/debian): the three programs, their manual pages, the desktop entry and its icon,
# the scenarios and the documentation.
include(GNUInstallDirs)
install(TARGETS q47term q47sim q47render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY scenarios/ DESTINATION ${CMAKE_INSTALL_DATADIR}/q47term/scenarios
        FILES_MATCHING PATTERN "*.q47s")
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.md")
install(FILES packaging/q47term.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The remote view's fleet page, to open from disk: fleet.html?t=http://HOST:PORT,...
install(FILES share/fleet.html DESTINATION ${CMAKE_INSTALL_DATADIR}/q47term)

# The icon at every size of the icon theme, drawn from the emblem.
set(icon_dir ${PROJECT_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${icon_dir}/256x256/apps/q47term.png
  COMMAND q47icons ${icon_dir}
  DEPENDS q47icons
  COMMENT "Drawing the icons"
  VERBATIM)
add_custom_target(q47term_icons ALL DEPENDS ${icon_dir}/256x256/apps/q47term.png)
install(DIRECTORY ${icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The commented template of the settings file, from the table of settings, so that it lists every
# one. Under /etc, so the package keeps it as a conffile: an edited file survives an upgrade.
set(settings_template ${PROJECT_BINARY_DIR}/q47term.default)
add_custom_command(OUTPUT ${settings_template}
  COMMAND q47settings ${settings_template}
  DEPENDS q47settings
  COMMENT "Writing the template of the settings file"
  VERBATIM)
add_custom_target(q47term_settings_template ALL DEPENDS ${settings_template})
install(FILES ${settings_template} DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default
        RENAME q47term)

# The manual pages, made by help2man from the programs' --help and --version (so they cannot
# differ), with the sections of packaging/man/<program>.h2m. The programs run at build time,
# through the emulator in a cross build.
option(Q47_MANUALS "Make and install the manual pages (help2man runs each program)" OFF)
if(Q47_MANUALS)
  find_program(HELP2MAN help2man REQUIRED)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  set(pages)
  foreach(page IN ITEMS
      "q47term|operator terminal of the Q47 grinding-machine controller"
      "q47sim|controller simulator for the Q47 operator terminal"
      "q47render|draw a Q47 operator screen to PNG without window or serial line")
    string(REPLACE "|" ";" page "${page}")
    list(GET page 0 program)
    list(GET page 1 name)
    set(include ${PROJECT_SOURCE_DIR}/packaging/man/${program}.h2m)
    set(output ${PROJECT_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DPROGRAM=$<TARGET_FILE:${program}>
              -DEMULATOR=${emulator} -DNAME=${name} -DINCLUDE=${include} -DOUTPUT=${output}
              -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
      DEPENDS ${program} ${include} ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
      COMMENT "Making the manual page of ${program}"
      VERBATIM)
    list(APPEND pages ${output})
  endforeach()
  add_custom_target(q47term_manuals ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The console service and the user it runs as (the package's postinst runs systemd-sysusers),
# and the desktop autostart entry, for users to copy to ~/.config/autostart/.
# The unit goes to Q47_SYSTEMD_UNIT_DIR: lib/systemd/system under the prefix by default; the
# package gives /lib/systemd/system, the folder where Debian 12's dh_installsystemd finds units
# and adds the steps that stop the service on removal and remove its enable links on purge.
# The package neither enables nor starts it: it takes tty1 from the login prompt, which only a
# machine meant for it wants (`systemctl enable --now q47term`).
set(Q47_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING "Where the console service's unit goes")
install(FILES packaging/q47term.service DESTINATION ${Q47_SYSTEMD_UNIT_DIR})
install(FILES packaging/q47term-sysusers.conf DESTINATION lib/sysusers.d RENAME q47term.conf)
install(FILES packaging/q47term-autostart.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/q47term)

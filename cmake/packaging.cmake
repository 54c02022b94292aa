# Installation and the Debian package (`cpack -G DEB` in the build folder): the programs and
# the terminal's desktop entry.
include(GNUInstallDirs)
foreach(program IN ITEMS q47term q47sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/q47term.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The remote view's fleet page, to open from disk: fleet.html?t=http://HOST:PORT,...
install(FILES ${CMAKE_SOURCE_DIR}/share/fleet.html DESTINATION ${CMAKE_INSTALL_DATADIR}/q47term)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME q47term)
set(CPACK_PACKAGE_VENDOR "q47term developers")
set(CPACK_PACKAGE_CONTACT "q47term developers <q47term@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Operator terminal of the Q47 grinding-machine controller")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

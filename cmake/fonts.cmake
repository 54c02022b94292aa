# Font blocks: tools/fontgen rasterises the Terminus bitmap strikes with FreeType and adds the
# text-art glyphs of tools/fonts, writing one generated source that joins q47core. The font
# specimen tool q47fonts writes PNG charts and needs libpng.
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)

set(Q47_TERMINUS_DIR /usr/share/fonts/opentype/terminus CACHE PATH
    "Folder holding terminus-normal.otb and terminus-bold.otb")

add_executable(q47fontgen ${CMAKE_SOURCE_DIR}/tools/fontgen/fontgen.cpp)
target_include_directories(q47fontgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(q47fontgen PRIVATE Freetype::Freetype)

file(GLOB Q47_FONT_ART CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/fonts/*.art)
set(Q47_FONT_SOURCE ${CMAKE_BINARY_DIR}/generated/graphics/font_blocks.cpp)
add_custom_command(
  OUTPUT ${Q47_FONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/graphics
  COMMAND q47fontgen ${CMAKE_SOURCE_DIR}/tools/fonts/fonts.def ${Q47_TERMINUS_DIR} ${Q47_FONT_SOURCE}
  DEPENDS q47fontgen ${CMAKE_SOURCE_DIR}/tools/fonts/fonts.def ${Q47_FONT_ART}
          ${Q47_TERMINUS_DIR}/terminus-normal.otb ${Q47_TERMINUS_DIR}/terminus-bold.otb
  COMMENT "Generating the font blocks"
  VERBATIM)
target_sources(q47core PRIVATE ${Q47_FONT_SOURCE})

if(TARGET q47fonts)
  target_link_libraries(q47fonts PRIVATE PNG::PNG)
endif()

# A text with a character the Kamenický code page lacks must not compile.
add_test(NAME kamenicky_rejects_missing_character
  COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${CMAKE_SOURCE_DIR}/src
          ${CMAKE_SOURCE_DIR}/tests/compile_fail/kamenicky_missing_character.cpp)
set_tests_properties(kamenicky_rejects_missing_character PROPERTIES WILL_FAIL TRUE)

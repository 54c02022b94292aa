# The fuzzing configuration: with Q47_FUZZ=ON (and CC/CXX set to clang) the core library is
# built with coverage instrumentation and ASan + UBSan, and fuzz/ adds one libFuzzer target per
# fuzzer. The normal build is unaffected.
option(Q47_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(Q47_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "Q47_FUZZ needs clang: CC=clang-14 CXX=clang++-14")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The panel pictures are computed at compile time, past clang's default evaluation limit.
  add_compile_options(-fconstexpr-steps=100000000)
  # Every std::array index is checked too: an offset running from one plane or record into the
  # next stays inside one object, out of ASan's view.
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_subdirectory(fuzz)
endif()

# Instrumented builds. Q47_SANITIZE=address: ASan + UBSan; thread: TSan. Q47_FUZZ=ON (clang):
# coverage instrumentation with ASan + UBSan for the libFuzzer targets in fuzz/.
if(Q47_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(Q47_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT Q47_SANITIZE STREQUAL "")
  message(FATAL_ERROR "Q47_SANITIZE is address, thread or empty, not ${Q47_SANITIZE}")
endif()

if(Q47_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "Q47_FUZZ needs clang: CC=clang-14 CXX=clang++-14")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Under ASan and in the fuzzers also check every std::array index, so that a byte offset running
# from one plane or record into the next is caught too (that stays inside one object, out of
# ASan's view).
if(Q47_SANITIZE STREQUAL "address" OR Q47_FUZZ)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

# The panel pictures are computed at compile time, past clang's default evaluation limit.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fconstexpr-steps=100000000)
endif()

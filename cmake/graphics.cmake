# The PNG writer of the graphics layer links libpng into the core library.
find_package(PNG REQUIRED)
target_link_libraries(q47core PUBLIC PNG::PNG)

# Under AddressSanitizer also check every std::array index, so that a byte offset running
# from one plane into the next is caught too (that stays inside one object, out of ASan's view).
if(Q47_SANITIZE STREQUAL "address")
  target_compile_definitions(q47core PUBLIC _GLIBCXX_ASSERTIONS)
endif()

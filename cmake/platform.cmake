# The platform layer's window and keys use SDL2.
find_package(SDL2 REQUIRED CONFIG)
target_link_libraries(q47platform PUBLIC SDL2::SDL2)

# The PNG writer of the graphics layer links libpng into the core library.
find_package(PNG REQUIRED)
target_link_libraries(q47core PUBLIC PNG::PNG)

# Every third-party library comes from Debian's archive (scripts/install-deps.sh).
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# The board server and the game services' link to it.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)
find_package(CLI11 CONFIG QUIET)
find_package(nlohmann_json CONFIG REQUIRED)

# Debian's Bullet CMake config is broken (relative paths, missing libraries):
# use the find module and wrap its variables in an interface target.
find_package(Bullet MODULE REQUIRED)
add_library(swish_bullet INTERFACE)
target_include_directories(swish_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(swish_bullet INTERFACE ${BULLET_LIBRARIES})

if(SWISH_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(SWISH_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()

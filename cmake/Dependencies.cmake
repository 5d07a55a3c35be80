# Debian packages the build uses; scripts/install-deps installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(Protobuf REQUIRED)
if(KESTOVA_BENCH)
  find_package(benchmark REQUIRED)
endif()
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_mixer)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)

# Play makes and frees many small objects a frame, which jemalloc serves faster than glibc's malloc.
# The sanitizers and libFuzzer bring allocators of their own.
if(NOT KESTOVA_SANITIZE AND NOT KESTOVA_LIBFUZZER)
  pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
  link_libraries(PkgConfig::JEMALLOC)
endif()

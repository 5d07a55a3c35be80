# Shared build settings and the helpers every folder uses.

set(KESTOVA_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)

# Build trees stay small: a build machine's disk may be nearly full. Thin archives point at the
# objects instead of copying them, debug sections are compressed, and -pipe keeps the compiler's
# temporary files out of /tmp.
set(CMAKE_C_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_C_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
add_compile_options(-pipe -gz)
add_link_options(-gz)

# GNU ld spends most of a test binary's link on its debug sections; lld links the same binaries in
# a third of the time. One thread each: ninja already runs links side by side. The sanitizer build
# keeps GNU ld, which packs its shared libraries' relocations.
if(NOT KESTOVA_SANITIZE)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld KESTOVA_HAVE_LLD)
  if(KESTOVA_HAVE_LLD)
    add_link_options(-fuse-ld=lld -Wl,--threads=1)
  endif()
endif()

if(KESTOVA_SANITIZE)
  # -O1 -g1 after the build type's flags: a third cheaper to compile than -O2 -g, and reports keep
  # their file and line.
  add_compile_options(-O1 -g1)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers' per-check records make every object large. Shared libraries keep one copy of each
  # folder's code instead of one per test binary, and packed relocations keep their pointers small.
  set(KESTOVA_LIBRARY_KIND SHARED)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()

# Fuzzing with libFuzzer: every library carries its coverage instrumentation, so a fuzz target sees the
# code it drives and not only its own few lines. The sanitizer or fuzzer runtime each program links
# provides the coverage callbacks.
set(KESTOVA_LIBFUZZER OFF)
if(KESTOVA_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(KESTOVA_LIBFUZZER ON)
  if(NOT KESTOVA_SANITIZE)
    add_link_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

# kestova_library(<name> [DEPS <targets>...] [SOURCES <files>...])
# One library per folder; sources default to every .cpp in the folder.
function(kestova_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT KESTOVA_LIBRARY_KIND)
    set(KESTOVA_LIBRARY_KIND STATIC)
  endif()
  add_library(${name} ${KESTOVA_LIBRARY_KIND} ${ARG_SOURCES})
  kestova_library_options(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# The compile options of library code; the libraries' precompiled header is built with the same ones.
function(kestova_library_options name)
  target_compile_options(${name} PRIVATE ${KESTOVA_WARNINGS})
  if(KESTOVA_LIBFUZZER)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(KESTOVA_PCH)
    # As for test code: the precompiled header holds under one set of feature macros, SDL's, and
    # where libraries are shared, for position-independent code.
    target_compile_options(${name} PRIVATE ${SDL2_CFLAGS_OTHER})
    if(KESTOVA_LIBRARY_KIND STREQUAL "SHARED")
      set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    if(NOT name STREQUAL "kestova_library_pch")
      target_precompile_headers(${name} REUSE_FROM kestova_library_pch)
    endif()
    if(KESTOVA_PCH_LAUNCHER)
      set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${KESTOVA_PCH_LAUNCHER}")
    endif()
  endif()
endfunction()

# kestova_pch_object(<name>)
# The object library a shared precompiled header is built in.
function(kestova_pch_object name)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own object.\n")
  add_library(${name} OBJECT ${source})
endfunction()

# kestova_library_pch()
# Library files spend most of their time parsing the standard library: the headers most of them
# include are parsed once into a precompiled header that every library reuses. A library file still
# includes what it uses, so it builds without one. No streams: few library files use them.
function(kestova_library_pch)
  kestova_pch_object(kestova_library_pch)
  kestova_library_options(kestova_library_pch)
  target_precompile_headers(kestova_library_pch PRIVATE
    <algorithm> <any> <array> <cmath> <coroutine> <cstddef> <cstdint> <functional> <limits> <map>
    <memory> <optional> <span> <string> <string_view> <tuple> <typeindex> <unordered_map>
    <unordered_set> <utility> <vector>)
endfunction()

# ccache caches a file built on a precompiled header only when it may overlook #define and __TIME__.
if(KESTOVA_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(KESTOVA_PCH_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
                            ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# The compile options of test code; the shared precompiled header is built with the same ones.
function(kestova_test_options name)
  target_compile_options(${name} PRIVATE ${KESTOVA_WARNINGS})
  if(KESTOVA_PCH)
    # A precompiled header is used only under the macros it was made with, and SDL's flags define
    # feature macros (no-ops beside g++'s own _GNU_SOURCE): all test code gets them.
    target_compile_options(${name} PRIVATE ${SDL2_CFLAGS_OTHER})
  endif()
  if(KESTOVA_PCH_LAUNCHER)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${KESTOVA_PCH_LAUNCHER}")
  endif()
  # Test bodies are checked, not timed: unoptimised they build in half the time, most of which the
  # optimiser took, and the code under test keeps its libraries' optimisation.
  target_compile_options(${name} PRIVATE -O0)
  # Compiled a few files at a time, test bodies parse their folder's headers once per batch instead
  # of once per file. A test file's file-local names must differ from those of the other files of
  # its folder. Inside one unity file, a fixture in an unnamed namespace is not the header fault the
  # linkage warning looks for. Without the precompiled header each file builds alone, so that a
  # file missing an include is not covered by the one before it.
  if(KESTOVA_PCH OR KESTOVA_SANITIZE)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# kestova_test_pch()
# Every test file includes GoogleTest and most the JSON library and the standard library's containers,
# strings and streams: parsed once into a precompiled header that each test binary reuses. No project
# header: some register components as they are included, which would tie every test binary to their
# libraries. A test file still includes what it uses, so it builds without one.
function(kestova_test_pch)
  kestova_pch_object(kestova_test_pch)
  kestova_test_options(kestova_test_pch)
  target_link_libraries(kestova_test_pch PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
  target_precompile_headers(kestova_test_pch PRIVATE
    <algorithm> <any> <array> <chrono> <cmath> <cstdint> <cstdlib> <filesystem> <fstream> <functional>
    <map> <memory> <mutex> <optional> <set> <span> <sstream> <string> <string_view> <typeindex>
    <unordered_map> <unordered_set> <variant> <vector> <gtest/gtest.h> <nlohmann/json.hpp>)
endfunction()

# kestova_test(<name> SOURCES <files>... DEPS <targets>... [LABELS <labels>...] [SHARDS <n>])
# One test binary per test folder; ctest runs each binary as one test, or a long binary as <n> tests
# ("<name>_shard_<i>"), each running every n-th case, so that they run side by side.
function(kestova_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  kestova_test_options(${name})
  if(KESTOVA_PCH)
    target_precompile_headers(${name} REUSE_FROM kestova_test_pch)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(environment "KESTOVA_SOURCE_DIR=${PROJECT_SOURCE_DIR};KESTOVA_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set(tests)
  if(ARG_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    list(APPEND tests ${name})
  else()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}_shard_${shard} COMMAND ${name})
      set_tests_properties(${name}_shard_${shard} PROPERTIES
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
      list(APPEND tests ${name}_shard_${shard})
    endforeach()
  endif()
  set_tests_properties(${tests} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(ARG_LABELS)
    set_tests_properties(${tests} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# kestova_bench(<name> SOURCES <files>... DEPS <targets>...)
function(kestova_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTOVA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Shared build settings and the helpers every folder uses.

set(KESTOVA_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)

if(KESTOVA_SANITIZE)
  # -O1 -g1 after the build type's flags: a third cheaper to compile than -O2 -g, and reports keep
  # their file and line.
  add_compile_options(-O1 -g1)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# kestova_library(<name> [DEPS <targets>...] [SOURCES <files>...])
# One library per folder; sources default to every .cpp in the folder.
function(kestova_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTOVA_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# kestova_test(<name> SOURCES <files>... DEPS <targets>... [LABELS <labels>...])
# One test binary per test folder; ctest runs each binary as one test.
function(kestova_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTOVA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "KESTOVA_SOURCE_DIR=${PROJECT_SOURCE_DIR};KESTOVA_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# kestova_bench(<name> SOURCES <files>... DEPS <targets>...)
function(kestova_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTOVA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

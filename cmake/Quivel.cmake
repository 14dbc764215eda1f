# The moc step of a target runs again only when an input it already knows changes, so a header
# that joins a folder later (a merge, a new class) would never reach moc. The globs below rerun
# CMake when files come or go; then the step's time stamp is removed, so that it runs anew.
function(quivel_refresh_moc_on_new_files target files)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(JOIN "\n" listing ${files})
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL listing)
    file(WRITE ${list_file} "${listing}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# quivel_library(<name> DIRS <dir>... [DEPS <target>...])
# One static library from every .cpp/.h directly inside the given folders (not their
# subfolders, which may form libraries of their own). New sources need no CMake edit.
function(quivel_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A folder that has no code yet still gives a target, so dependants can link it.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    if(NOT EXISTS ${stub}) # written once, so that a new configure rebuilds nothing
      file(WRITE ${stub} "// ${name} has no sources yet\n")
    endif()
    list(APPEND sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  quivel_refresh_moc_on_new_files(${name} "${sources}")
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

set(QUIVEL_TEST_SHARDS 4 CACHE STRING "Processes each test program is split into")

# quivel_test(<folder> [SHARDS <n>] [DEPS <target>...])
# One GoogleTest program from tests/<folder>/*.cpp, each test case registered with CTest.
# SHARDS: processes for a program whose tests take much longer than the others' (default
# QUIVEL_TEST_SHARDS).
function(quivel_test folder)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS ${QUIVEL_TEST_SHARDS})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources} ${headers})
  quivel_refresh_moc_on_new_files(${target} "${sources};${headers}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} quivel_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    QUIVEL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    QUIVEL_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
  # Each program runs as a few shards (GoogleTest's own sharding), not one process per test:
  # starting a sanitized Qt program costs more than most tests. Run one program by hand with
  # --gtest_filter to look at a single test.
  foreach(shard RANGE 1 ${ARG_SHARDS})
    math(EXPR index "${shard} - 1")
    add_test(NAME ${target}_${shard}of${ARG_SHARDS} COMMAND ${target})
    set_tests_properties(${target}_${shard}of${ARG_SHARDS} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 900)
  endforeach()
endfunction()

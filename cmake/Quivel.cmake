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
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    list(APPEND sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  # Headers that join the folder later (a merge, a new class) must reach moc: make the autogen
  # step depend on every source, so that a new input reruns it.
  set_property(TARGET ${name} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# quivel_test(<folder> [DEPS <target>...])
# One GoogleTest program from tests/<folder>/*.cpp, each test case registered with CTest.
function(quivel_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} quivel_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    QUIVEL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    QUIVEL_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1"
               TIMEOUT 300)
endfunction()

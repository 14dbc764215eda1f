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

# Precompiled headers. Nearly every unit includes much of the standard library, Qt's widget
# headers and, in the tests, GoogleTest: with the sanitizers on, parsing them is about half of a
# unit's compile. Each kind of unit (Qt-free or Qt, library or test) has one target that
# precompiles the headers below; the others of its kind reuse that header, which needs the very
# same compile flags: GCC refuses a precompiled header made with others, and CMake's
# -Winvalid-pch with -Werror turns that into an error instead of a silently slow build. Our own
# headers stay out of it, so that a change to one rebuilds only the units that include it.
option(QUIVEL_PCH "Precompile the standard, Qt and GoogleTest headers most units include" ON)

set(QUIVEL_PCH_STD <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <deque> <filesystem> <fstream> <functional> <map> <memory> <optional> <set> <sstream>
    <string> <string_view> <utility> <vector>)
set(QUIVEL_PCH_QT ${QUIVEL_PCH_STD} <QAction> <QApplication> <QCheckBox> <QColor> <QComboBox>
    <QDialog> <QDir> <QFile> <QFileInfo> <QFont> <QFontMetrics> <QGroupBox> <QImage>
    <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QMouseEvent> <QPainter>
    <QPlainTextEdit> <QPointer> <QProgressBar> <QPushButton> <QRadioButton> <QString>
    <QStringList> <QTabWidget> <QToolButton> <QTreeWidget> <QWidget>)
set(QUIVEL_PCH_GTEST <gmock/gmock.h> <gtest/gtest.h>)
set(QUIVEL_PCH_TEST_STD ${QUIVEL_PCH_STD} ${QUIVEL_PCH_GTEST})
set(QUIVEL_PCH_TEST_QT ${QUIVEL_PCH_QT} ${QUIVEL_PCH_GTEST})

# quivel_use_pch(<target> <kind>): kind STD or QT (libraries, programs, benchmarks), TEST_STD or
# TEST_QT (test programs). The first target of a kind precompiles its headers, unless a donor
# was named for the kind (quivel_pch_donor); the others reuse them.
function(quivel_use_pch target kind)
  if(NOT QUIVEL_PCH)
    return()
  endif()
  get_property(donor GLOBAL PROPERTY QUIVEL_PCH_DONOR_${kind})
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${QUIVEL_PCH_${kind}})
    set_property(GLOBAL PROPERTY QUIVEL_PCH_DONOR_${kind} ${target})
  endif()
endfunction()

# quivel_pch_donor(<kind> <target>...): a small library of its own precompiles the kind's
# headers, linked with the given targets so that its flags are those of every unit of the kind.
# A test program reusing the header then waits for that library only, not for another program.
function(quivel_pch_donor kind)
  if(NOT QUIVEL_PCH)
    return()
  endif()
  string(TOLOWER ${kind} lower)
  set(name quivel_pch_${lower})
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// precompiles the headers of ${kind} units\n")
  endif()
  add_library(${name} STATIC ${stub})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${QUIVEL_PCH_${kind}})
  set_property(GLOBAL PROPERTY QUIVEL_PCH_DONOR_${kind} ${name})
endfunction()

# Whether a target is or links a Qt library (the QUIVEL_QT property of our own libraries).
function(quivel_links_qt out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^Qt6::")
      set(${out} TRUE PARENT_SCOPE)
    elseif(TARGET ${dep})
      get_property(qt TARGET ${dep} PROPERTY QUIVEL_QT)
      if(qt)
        set(${out} TRUE PARENT_SCOPE)
      endif()
    endif()
  endforeach()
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
  quivel_links_qt(qt ${ARG_DEPS})
  if(qt)
    set_property(TARGET ${name} PROPERTY QUIVEL_QT TRUE)
    quivel_use_pch(${name} QT)
  else()
    quivel_use_pch(${name} STD)
  endif()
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
  quivel_links_qt(qt ${ARG_DEPS})
  if(qt)
    quivel_use_pch(${target} TEST_QT)
  else()
    quivel_use_pch(${target} TEST_STD)
  endif()
  # Each program runs as a few shards (GoogleTest's own sharding), not one process per test:
  # starting a sanitized Qt program costs more than most tests. Run one program by hand with
  # --gtest_filter to look at a single test. The shards of the programs split most are the
  # longest: CTest starts them first (COST), so that they do not end a parallel run alone.
  foreach(shard RANGE 1 ${ARG_SHARDS})
    math(EXPR index "${shard} - 1")
    add_test(NAME ${target}_${shard}of${ARG_SHARDS} COMMAND ${target})
    set_tests_properties(${target}_${shard}of${ARG_SHARDS} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 900 COST ${ARG_SHARDS})
  endforeach()
endfunction()

# quivel_write_if_changed(<file> <content> [<changed-var>]): writes the file only where its
# content differs, so that a configure leaves the files it generates (and what depends on them)
# untouched. The variable, when named, tells whether it was written.
function(quivel_write_if_changed file content)
  set(previous "")
  if(EXISTS ${file})
    file(READ ${file} previous)
  endif()
  set(changed FALSE)
  if(NOT previous STREQUAL content)
    file(WRITE ${file} "${content}")
    set(changed TRUE)
  endif()
  if(ARGC GREATER 2)
    set(${ARGV2} ${changed} PARENT_SCOPE)
  endif()
endfunction()

# The moc step of a target runs again only when an input it already knows changes, so a header
# that joins a folder later (a merge, a new class) would never reach moc. The globs below rerun
# CMake when files come or go; then the step's time stamp is removed, so that it runs anew.
function(quivel_refresh_moc_on_new_files target files)
  string(JOIN "\n" listing ${files})
  quivel_write_if_changed(${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt "${listing}" changed)
  if(changed)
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

# Unity batches. With the sanitizers on, most of a unit's compile is the code generation of the
# inline functions and templates it uses from our headers and Qt's, which every unit does anew:
# compiled as one unit, a few files share that work. The batch files are written by hand rather
# than by CMake's UNITY_BUILD, which names every file by its absolute path: the batches include
# their files relative to a folder the target already has on its include path, so that ccache
# serves them in every clone of the tree. A batch is rewritten only when its content changes, so
# that a configure rebuilds nothing. Batches follow the sorted file names: a new file changes the
# batch it falls into and shifts the later ones by a file. The files stay sources of the target
# (as headers only), so that moc still sees them.
# Batch sizes as measured with the sanitizers on: eight library files cost half of what they cost
# alone, four a little more; four test files cost 40 %, eight 34 %, but the longest test batch
# would take twice as long and bound the build's wall time.
option(QUIVEL_UNITY "Compile the sources of each library and test program in batches" ON)
set(QUIVEL_UNITY_BATCH 4 CACHE STRING "Source files in one unity batch of a test program")
set(QUIVEL_UNITY_LIBRARY_BATCH 8 CACHE STRING "Source files in one unity batch of a library")

# quivel_unity(<target> <root> <size> <file>... [SHADOWING <folder>...]): the .cpp files among
# the given ones, all below <root> (a folder on the target's include path), compiled in batches
# of <size>. A file that another folder on the path would shadow under the same relative name is
# left to compile alone.
function(quivel_unity target root size)
  if(NOT QUIVEL_UNITY OR size LESS 2)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SHADOWING" ${ARGN})
  set(files)
  foreach(file IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(NOT file MATCHES "\\.cpp$")
      continue()
    endif()
    file(RELATIVE_PATH rel ${root} ${file})
    set(shadowed FALSE)
    foreach(other IN LISTS ARG_SHADOWING)
      if(EXISTS ${other}/${rel})
        set(shadowed TRUE)
      endif()
    endforeach()
    if(NOT shadowed AND NOT rel MATCHES "^\\.\\.")
      list(APPEND files ${file})
    endif()
  endforeach()
  list(SORT files)
  list(LENGTH files count)
  if(count LESS 2)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(written)
  set(batch 0)
  math(EXPR last "${count} - 1")
  foreach(first RANGE 0 ${last} ${size})
    list(SUBLIST files ${first} ${size} members)
    math(EXPR batch "${batch} + 1")
    set(content "// Written by CMake (quivel_unity in cmake/Quivel.cmake).\n")
    foreach(file IN LISTS members)
      file(RELATIVE_PATH rel ${root} ${file})
      string(APPEND content "#include \"${rel}\"\n")
    endforeach()
    set(out ${dir}/batch_${batch}.cpp)
    quivel_write_if_changed(${out} "${content}")
    list(APPEND written ${out})
  endforeach()
  # Batches of a larger count before would only lie about; they are not the target's.
  file(GLOB stale ${dir}/batch_*.cpp)
  list(REMOVE_ITEM stale ${written})
  if(stale)
    file(REMOVE ${stale})
  endif()
  set_source_files_properties(${files} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${written})
  # GCC warns of a class whose member's type is local to the unit when the class is in a header,
  # where every unit including it would get a different class. Inside a batch the included .cpp
  # files look like headers to it, while each is still its own unit's main file in its code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${written} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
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
  quivel_unity(${name} ${PROJECT_SOURCE_DIR}/src ${QUIVEL_UNITY_LIBRARY_BATCH} ${sources})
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
  # The test folders sit on the include path beside src/, which must not shadow a test file.
  quivel_unity(${target} ${CMAKE_CURRENT_SOURCE_DIR} ${QUIVEL_UNITY_BATCH} ${sources}
               SHADOWING ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} quivel_testsupport GTest::gtest GTest::gmock)
  quivel_links_qt(qt ${ARG_DEPS})
  if(qt)
    quivel_use_pch(${target} TEST_QT)
  else()
    quivel_use_pch(${target} TEST_STD)
  endif()
  # Each program runs as a few shards, not one process per test: starting a sanitized Qt program
  # costs more than most tests. The tests are dealt out by their cost (support/cost_shards.h),
  # from tests/<folder>/shard_costs.txt where the folder has one: a test it does not name yet
  # lands in some shard all the same, and every test in exactly one (the cover check then names
  # it, for the list to be written anew). Run one program by hand with --gtest_filter, without
  # QUIVEL_SHARD, to look at a single test. The shards of the programs split most are the
  # longest: CTest starts them first (COST), so that they do not end a parallel run alone.
  set(costs ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/shard_costs.txt)
  set(shard_env "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1")
  if(EXISTS ${costs})
    list(APPEND shard_env "QUIVEL_SHARD_COSTS=${costs}")
    # The shards' tests together are the program's, each once, whatever the list names; the list
    # names each test. The check starts every shard, twelve to a part (a check of its own).
    math(EXPR cover_parts "(${ARG_SHARDS} + 11) / 12")
    foreach(part RANGE 1 ${cover_parts})
      set(cover ${target}_shards_cover)
      if(cover_parts GREATER 1)
        set(cover ${cover}_${part}of${cover_parts})
      endif()
      add_test(NAME ${cover}
               COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/scripts/shards_cover.sh
                       $<TARGET_FILE:${target}> ${ARG_SHARDS} ${part} ${cover_parts})
      set_tests_properties(${cover} PROPERTIES ENVIRONMENT "${shard_env}" TIMEOUT 900)
    endforeach()
  endif()
  foreach(shard RANGE 1 ${ARG_SHARDS})
    add_test(NAME ${target}_${shard}of${ARG_SHARDS} COMMAND ${target})
    set_tests_properties(${target}_${shard}of${ARG_SHARDS} PROPERTIES
      ENVIRONMENT "${shard_env};QUIVEL_SHARD=${shard}/${ARG_SHARDS}" TIMEOUT 900 COST ${ARG_SHARDS})
  endforeach()
endfunction()

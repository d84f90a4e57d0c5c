# vx_area(<name> DIR <folder> [SUBDIRS <sub>... | RECURSE [EXCLUDE_DIRS <sub>...]] [DEPS ...]
#         [EXCLUDE files...])
# Builds the folder's .cpp files into one static library. SUBDIRS adds the
# named subfolders, RECURSE every subfolder (less those under EXCLUDE_DIRS,
# which are libraries of their own), so an area can be organised by
# concern without a CMake edit per folder; every built folder is on the
# include path, so `#include "unit.h"` finds a unit wherever it sits in the
# area. EXCLUDE names files relative to the folder. A folder without sources
# yet gives an interface library, so later areas can name it before it has
# code.
# Libraries are built in batches of a few sources per compiler run (unity
# builds): most of the time of a cold build goes into parsing the same Qt
# headers again for every source. Names at file scope (anonymous namespaces,
# statics) must therefore be unique within an area.
option(VX_UNITY_BUILD "Build the areas' libraries in batches of sources" ON)
# The sanitizer tree leaves the header checks to the normal build.
option(VX_CHECK_HEADERS "Compile every header of the areas on its own" ON)
set(VX_UNITY_BATCH 8 CACHE STRING "Sources per compiler run in a unity build")
set(VX_TEST_UNITY_BATCH 8 CACHE STRING "Test sources per compiler run in a unity build")
set(VX_TEST_OPT -O1 CACHE STRING "Optimisation of the test programs' own sources")

set(VX_PCH_HEADERS
  <QString> <QStringList> <QByteArray> <QList> <QMap> <QHash> <QVariant>
  <QDate> <QDateTime> <QTime> <functional> <memory> <string> <vector>)

# The folders of an area: the folder itself, then its subfolders (sorted).
function(vx_area_folders out dir)
  cmake_parse_arguments(A "RECURSE" "" "SUBDIRS;EXCLUDE_DIRS" ${ARGN})
  set(root ${CMAKE_SOURCE_DIR}/${dir})
  set(folders ${root})
  if(A_RECURSE)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${root}/*)
    foreach(e ${entries})
      set(excluded FALSE)
      foreach(x ${A_EXCLUDE_DIRS})
        if(e STREQUAL "${root}/${x}" OR e MATCHES "^${root}/${x}/")
          set(excluded TRUE)
        endif()
      endforeach()
      if(IS_DIRECTORY ${e} AND NOT excluded)
        list(APPEND folders ${e})
      endif()
    endforeach()
  endif()
  foreach(sub ${A_SUBDIRS})
    list(APPEND folders ${root}/${sub})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# The .cpp files of a list of folders, less the excluded ones (relative to root).
function(vx_area_sources out root)
  cmake_parse_arguments(A "" "" "FOLDERS;EXCLUDE" ${ARGN})
  set(srcs)
  foreach(f ${A_FOLDERS})
    file(GLOB found CONFIGURE_DEPENDS ${f}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(ex ${A_EXCLUDE})
    list(REMOVE_ITEM srcs ${root}/${ex})
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# vx_check_headers(<target> FOLDERS <folder>...)
# Each header of the folders compiled on its own, with the target's include
# paths and definitions: the unity batches let a header lean on what an
# earlier source of its batch included, and this finds it. Each header gets a
# generated unit that includes it by its path in the checkout, compiled in the
# object library <target>_headers through the compiler cache like any other
# unit, so a second checkout finds the checks in the cache. The libraries are
# built with the tests (make test), not for the program (make run); the target
# vx_headers and the test headers_compile_alone run them all.
function(vx_check_headers name)
  if(NOT VX_CHECK_HEADERS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "FOLDERS" ${ARGN})
  set(units)
  foreach(f ${A_FOLDERS})
    file(GLOB headers CONFIGURE_DEPENDS ${f}/*.h)
    foreach(h ${headers})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${h})
      set(unit ${CMAKE_BINARY_DIR}/headers/${rel}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${rel}\"\n")
      list(APPEND units ${unit})
    endforeach()
  endforeach()
  if(NOT units)
    return()
  endif()
  add_library(${name}_headers OBJECT ${units})
  target_include_directories(${name}_headers PRIVATE "$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>")
  target_compile_definitions(${name}_headers PRIVATE "$<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>")
  # Only whether it compiles counts: no optimisation, no Qt code generation.
  target_compile_options(${name}_headers PRIVATE -O0)
  set_target_properties(${name}_headers PROPERTIES AUTOMOC OFF AUTORCC OFF POSITION_INDEPENDENT_CODE ON)
  set_property(GLOBAL APPEND PROPERTY VX_HEADER_TARGETS ${name}_headers)
endfunction()

# The target and the test of every header checked by vx_check_headers; called
# once, after the last area.
function(vx_headers_target)
  if(NOT VX_CHECK_HEADERS)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY VX_HEADER_TARGETS)
  add_custom_target(vx_headers)
  add_dependencies(vx_headers ${targets})
  # The test finds a header changed since the last build.
  add_test(NAME headers_compile_alone
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target vx_headers)
  set_tests_properties(headers_compile_alone PROPERTIES TIMEOUT 1800)
endfunction()

function(vx_area name)
  cmake_parse_arguments(A "RECURSE" "DIR" "DEPS;EXCLUDE;SOURCES;SUBDIRS;EXCLUDE_DIRS" ${ARGN})
  set(fwd)
  if(A_RECURSE)
    set(fwd RECURSE)
  endif()
  vx_area_folders(folders ${A_DIR} ${fwd} SUBDIRS ${A_SUBDIRS} EXCLUDE_DIRS ${A_EXCLUDE_DIRS})
  if(A_SOURCES)
    set(srcs ${A_SOURCES})
  else()
    vx_area_sources(srcs ${CMAKE_SOURCE_DIR}/${A_DIR} FOLDERS ${folders} EXCLUDE ${A_EXCLUDE})
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${folders})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    target_precompile_headers(${name} PRIVATE ${VX_PCH_HEADERS})
    if(VX_UNITY_BUILD)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VX_UNITY_BATCH})
    endif()
    vx_check_headers(${name} FOLDERS ${folders})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${folders})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# vx_forward_headers(<target> PREFIX <prefix> DIR <folder>)
# Makes `#include "<prefix>/unit.h"` keep finding the headers of <folder>
# after they moved into it: one forwarding header per header, generated in the
# build tree and put on the target's include path. New code includes
# "unit.h" without a prefix.
function(vx_forward_headers target)
  cmake_parse_arguments(A "" "PREFIX;DIR" "" ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/forward/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${A_DIR}/*.h)
  foreach(h ${headers})
    get_filename_component(base ${h} NAME)
    file(RELATIVE_PATH rel ${out}/${A_PREFIX} ${h})
    file(CONFIGURE OUTPUT ${out}/${A_PREFIX}/${base}
         CONTENT "// Generated: the unit moved; its old include path still works.\n#include \"${rel}\"\n")
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${out})
  else()
    target_include_directories(${target} PUBLIC ${out})
  endif()
endfunction()

# vx_window_free(<target> DIR <folder>)
# Fails the build of <target> when a file of <folder>, or a project header it
# includes (followed through), includes a header of Qt's window modules or of
# the framework's window layers. The same check runs as a test.
function(vx_window_free target)
  cmake_parse_arguments(A "" "DIR" "" ${ARGN})
  set(qtdirs)
  foreach(mod Widgets Gui PrintSupport Charts)
    if(TARGET Qt6::${mod})
      get_target_property(incs Qt6::${mod} INTERFACE_INCLUDE_DIRECTORIES)
      foreach(i ${incs})
        if(i MATCHES "/Qt${mod}$")
          list(APPEND qtdirs ${i})
        endif()
      endforeach()
    endif()
  endforeach()
  string(REPLACE ";" "," qtdirs_arg "${qtdirs}")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${A_DIR}/*.h ${CMAKE_SOURCE_DIR}/${A_DIR}/*.cpp)
  set(script ${CMAKE_SOURCE_DIR}/cmake/CheckWindowFree.cmake)
  set(args -DVX_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DVX_CHECK_DIR=${A_DIR} "-DVX_QT_DIRS=${qtdirs_arg}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_window_free.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} ${args} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${script}
    COMMENT "Checking that ${A_DIR} includes no window header"
    VERBATIM)
  add_custom_target(${target}_window_free DEPENDS ${stamp})
  add_dependencies(${target} ${target}_window_free)
  add_test(NAME ${target}_window_free COMMAND ${CMAKE_COMMAND} ${args} -P ${script})
endfunction()

# vx_refuse_includes(<target> DIR <folder> FROM <folder>...)
# Fails the build of <target> when a file of <folder> includes a header of one
# of the FROM folders, by its path ("app/data/dm.h") or by its bare name
# ("dm.h"). The same check runs as a test.
function(vx_refuse_includes target)
  cmake_parse_arguments(A "" "DIR" "FROM" ${ARGN})
  string(REPLACE ";" "," from_arg "${A_FROM}")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${A_DIR}/*.h ${CMAKE_SOURCE_DIR}/${A_DIR}/*.cpp)
  set(script ${CMAKE_SOURCE_DIR}/cmake/CheckRefusedIncludes.cmake)
  set(args -DVX_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DVX_CHECK_DIR=${A_DIR} "-DVX_REFUSED=${from_arg}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_refused_includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} ${args} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${script}
    COMMENT "Checking that ${A_DIR} includes nothing of ${A_FROM}"
    VERBATIM)
  add_custom_target(${target}_refused_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_refused_includes)
  add_test(NAME ${target}_refused_includes COMMAND ${CMAKE_COMMAND} ${args} -P ${script})
endfunction()

# vx_tests(<name> DIR <tests folder> [SUBDIRS <sub>... | RECURSE] [ONE_AT_A_TIME] DEPS ...)
# One test program per area of tests; its subfolders mirror the area's and
# are built into the same program (each on the include path, with the folder
# itself, for shared fixtures). Every test is registered with CTest.
# ONE_AT_A_TIME: the program's tests share a file beside the executable (its
# INI file), so CTest never runs two of them at once.
function(vx_tests name)
  cmake_parse_arguments(A "RECURSE;ONE_AT_A_TIME" "DIR" "DEPS;SUBDIRS" ${ARGN})
  set(fwd)
  if(A_RECURSE)
    set(fwd RECURSE)
  endif()
  vx_area_folders(folders ${A_DIR} ${fwd} SUBDIRS ${A_SUBDIRS})
  vx_area_sources(srcs ${CMAKE_SOURCE_DIR}/${A_DIR} FOLDERS ${folders})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${folders})
  target_link_libraries(${name} PRIVATE testsupport ${A_DEPS} GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_precompile_headers(${name} PRIVATE ${VX_PCH_HEADERS} <gtest/gtest.h>)
  # Test programs are mostly assertions and set-up: compiled in batches and
  # with light optimisation they build in a fraction of the time, and the
  # code under test keeps the release flags of its libraries.
  target_compile_options(${name} PRIVATE ${VX_TEST_OPT})
  if(VX_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VX_TEST_UNITY_BATCH})
    # A fixture in a source's anonymous namespace is that source's own; in a
    # batch the compiler takes the source for a header and warns.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  set(lock)
  if(A_ONE_AT_A_TIME)
    set(lock RESOURCE_LOCK ${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${lock} ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VX_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
endfunction()

# Files the program expects beside its executable.
function(vx_copy_beside_executable target)
  set(files)
  foreach(f ${CMAKE_SOURCE_DIR}/db/DBEMPRESA.sql)
    if(EXISTS ${f})
      list(APPEND files ${f})
    endif()
  endforeach()
  if(files)
    # A target of its own, so a changed file is copied again even when the
    # executable itself is up to date.
    add_custom_target(${target}_beside ALL
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} $<TARGET_FILE_DIR:${target}>
      DEPENDS ${files}
      COMMENT "Copying the files the program expects beside ${target}")
    add_dependencies(${target}_beside ${target})
  endif()
endfunction()

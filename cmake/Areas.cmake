# vx_area(<name> DIR <folder> [DEPS ...] [EXCLUDE files...])
# Builds the folder's .cpp files (not its subfolders) into one static library.
# A folder without sources yet gives an interface library, so later areas can
# name it before it has code.
set(VX_PCH_HEADERS
  <QString> <QStringList> <QByteArray> <QList> <QMap> <QHash> <QVariant>
  <QDate> <QDateTime> <QTime> <functional> <memory> <string> <vector>)

function(vx_area name)
  cmake_parse_arguments(A "" "DIR" "DEPS;EXCLUDE;SOURCES" ${ARGN})
  if(A_SOURCES)
    set(srcs ${A_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${A_DIR}/*.cpp)
    foreach(ex ${A_EXCLUDE})
      list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${A_DIR}/${ex})
    endforeach()
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${A_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    target_precompile_headers(${name} PRIVATE ${VX_PCH_HEADERS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${A_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# vx_tests(<name> DIR <tests folder> DEPS ...)
# One test program per folder of tests; every test is registered with CTest.
function(vx_tests name)
  cmake_parse_arguments(A "" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${A_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE testsupport ${A_DEPS} GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_precompile_headers(${name} PRIVATE ${VX_PCH_HEADERS} <gtest/gtest.h>)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VX_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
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

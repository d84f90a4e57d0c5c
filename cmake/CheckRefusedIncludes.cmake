# cmake -DVX_SOURCE_DIR=<checkout> -DVX_CHECK_DIR=<folder> -DVX_REFUSED=<dir,dir...> -P CheckRefusedIncludes.cmake
#
# Fails when a file of VX_CHECK_DIR includes a header that lives in one of the
# refused folders, named by its path from the checkout ("app/data/dm.h") or by
# its bare name ("dm.h", which the refused library's include path would find).
# Used by vx_refuse_includes (cmake/Areas.cmake).
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" refused "${VX_REFUSED}")
set(refused_headers)
foreach(dir ${refused})
  file(GLOB_RECURSE found ${VX_SOURCE_DIR}/${dir}/*.h)
  foreach(h ${found})
    get_filename_component(base ${h} NAME)
    list(APPEND refused_headers ${base})
  endforeach()
endforeach()

file(GLOB_RECURSE files ${VX_SOURCE_DIR}/${VX_CHECK_DIR}/*.h ${VX_SOURCE_DIR}/${VX_CHECK_DIR}/*.cpp)
set(faults)
foreach(file ${files})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  file(RELATIVE_PATH rel_file ${VX_SOURCE_DIR} ${file})
  get_filename_component(here ${file} DIRECTORY)
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    set(bad FALSE)
    foreach(dir ${refused})
      if(name MATCHES "^${dir}/")
        set(bad TRUE)
      endif()
    endforeach()
    get_filename_component(base ${name} NAME)
    # A bare name counts unless the checked folder has a header of that name itself.
    file(GLOB_RECURSE own ${VX_SOURCE_DIR}/${VX_CHECK_DIR}/${base})
    if(NOT own AND NOT EXISTS ${here}/${name} AND base IN_LIST refused_headers AND NOT name MATCHES "/")
      set(bad TRUE)
    endif()
    if(bad)
      list(APPEND faults "${rel_file}: #include ${name}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${VX_CHECK_DIR} may not include anything of ${VX_REFUSED}, but:\n  ${text}")
endif()

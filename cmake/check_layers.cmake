# Checks every include of the libraries' and programs' files against the
# layer table:
#
#   cmake -DLAYERS=<table> -DFILES=<file list> -DROOT=<source root> -P check_layers.cmake
#
# LAYERS is a table in the form of cmake/layers.cmake. FILES has one line
# "<target> <path from ROOT>" for each file a target is built from, headers
# included (tests/layers/CMakeLists.txt writes it from the build's source
# lists). It fails, naming each, on
#   - a row naming a library that is not in a row above it,
#   - a .cpp or .h file beside a target's files that no target lists, whose
#     includes would otherwise go unchecked,
#   - an include of a project header of a library the file's own does not
#     build on, directly or through the floors below, or of a project file
#     that belongs to no target,
#   - a row naming a library that none of the target's files includes.

cmake_minimum_required(VERSION 3.20)

include(${LAYERS})
get_filename_component(ROOT ${ROOT} ABSOLUTE)

set(problems "")
set(count 0)
function(problem text)
  set(problems "${problems}${text}\n" PARENT_SCOPE)
  math(EXPR count "${count} + 1")
  set(count ${count} PARENT_SCOPE)
endfunction()

# The table, and for each target every library below it. Rows only name
# rows above them, so each row's reach is complete when it is read.
set(targets "")
foreach(row IN LISTS ORVANE_LAYERS)
  separate_arguments(row UNIX_COMMAND "${row}")
  list(POP_FRONT row name)
  if(name IN_LIST targets)
    problem("layer table: ${name} has two rows")
  endif()
  set(reach_${name} ${row})
  foreach(below IN LISTS row)
    if(NOT below IN_LIST targets)
      problem("layer table: ${name} builds on ${below}, which has no row above it")
    endif()
    list(APPEND reach_${name} ${reach_${below}})
  endforeach()
  list(REMOVE_DUPLICATES reach_${name})
  set(direct_${name} ${row})
  set(used_${name} "")
  list(APPEND targets ${name})
endforeach()

# Which target each file belongs to.
file(STRINGS ${FILES} entries)
set(dirs "")
foreach(entry IN LISTS entries)
  separate_arguments(entry UNIX_COMMAND "${entry}")
  list(GET entry 0 target)
  list(GET entry 1 path)
  if(NOT target IN_LIST targets)
    problem("${path}: built into ${target}, which has no row in the layer table")
  endif()
  if(DEFINED owner_${path})
    problem("${path}: listed by both ${owner_${path}} and ${target}")
  endif()
  set(owner_${path} ${target})
  list(APPEND files_${target} ${path})
  get_filename_component(dir ${path} DIRECTORY)
  list(APPEND dirs ${dir})
endforeach()
if(NOT entries)
  problem("${FILES}: no files listed")
endif()

list(REMOVE_DUPLICATES dirs)
foreach(dir IN LISTS dirs)
  file(GLOB present RELATIVE ${ROOT} ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
  foreach(path IN LISTS present)
    if(NOT DEFINED owner_${path})
      problem("${path}: in no target's source list")
    endif()
  endforeach()
endforeach()

# Every include line of every file, with its line number. The regular
# expression is matched against the rest of the file after the previous
# include, so the lines are counted as the rest is cut.
set(directive "(^|\n)[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"\n]+)[>\"]")
foreach(name IN LISTS targets)
  foreach(path IN LISTS files_${name})
    file(READ ${ROOT}/${path} rest)
    get_filename_component(here ${path} DIRECTORY)
    set(line 1)
    while(TRUE)
      string(REGEX MATCH "${directive}" found "${rest}")
      if(found STREQUAL "")
        break()
      endif()
      set(quote "${CMAKE_MATCH_2}")
      set(header "${CMAKE_MATCH_3}")
      string(FIND "${rest}" "${found}" at)
      string(LENGTH "${found}" length)
      math(EXPR length "${at} + ${length}")
      string(SUBSTRING "${rest}" 0 ${length} passed)
      string(SUBSTRING "${rest}" ${length} -1 rest)
      string(REGEX REPLACE "[^\n]" "" newlines "${passed}")
      string(LENGTH "${newlines}" newlines)
      math(EXPR line "${line} + ${newlines}")

      # As the compiler looks: beside the including file first for a quoted
      # name, then from the source root.
      cmake_path(SET local NORMALIZE "${here}/${header}")
      if(quote STREQUAL "\"" AND EXISTS ${ROOT}/${local} AND NOT IS_DIRECTORY ${ROOT}/${local})
        set(included ${local})
      elseif(EXISTS ${ROOT}/${header} AND NOT IS_DIRECTORY ${ROOT}/${header})
        cmake_path(SET included NORMALIZE "${header}")
      else()
        continue()
      endif()

      if(NOT DEFINED owner_${included})
        problem("${path}:${line}: includes \"${header}\", which belongs to no library")
      elseif(owner_${included} STREQUAL name)
        # A header of its own library.
      elseif(owner_${included} IN_LIST reach_${name})
        list(APPEND used_${name} ${owner_${included}})
      else()
        problem("${path}:${line}: includes \"${header}\" of ${owner_${included}}, which ${name} does not build on")
      endif()
    endwhile()
  endforeach()
endforeach()

foreach(name IN LISTS targets)
  foreach(below IN LISTS direct_${name})
    if(NOT below IN_LIST used_${name})
      problem("layer table: ${name} builds on ${below}, but none of its files includes a header of it")
    endif()
  endforeach()
endforeach()

if(count GREATER 0)
  string(STRIP "${problems}" problems)
  message(NOTICE "${problems}")
  message(FATAL_ERROR "${count} violations of the layer table ${LAYERS}")
endif()
list(LENGTH entries files)
list(LENGTH targets rows)
message(STATUS "${files} files of ${rows} targets follow the layer table")

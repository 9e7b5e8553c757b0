# Formats every tracked .cpp and .h file with the project's .clang-format;
# with -DCHECK=ON it changes nothing and fails when formatting would change
# a file, naming the lines.
#
#   cmake [-DCHECK=ON] -P cmake/format.cmake
cmake_minimum_required(VERSION 3.20)

get_filename_component(root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
find_program(CLANG_FORMAT clang-format)
find_program(GIT git)
if(NOT CLANG_FORMAT OR NOT GIT)
  message(FATAL_ERROR "clang-format and git are needed (scripts/deps installs clang-format)")
endif()
execute_process(COMMAND ${GIT} ls-files -- "*.cpp" "*.h"
  WORKING_DIRECTORY ${root} RESULT_VARIABLE result OUTPUT_VARIABLE tracked
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${root}: not a git work tree, so the tracked files are unknown")
endif()
# A tracked file deleted in the work tree has nothing to format.
string(REPLACE "\n" ";" tracked "${tracked}")
set(files "")
foreach(file IN LISTS tracked)
  if(EXISTS ${root}/${file})
    list(APPEND files ${file})
  endif()
endforeach()

if(CHECK)
  execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
    WORKING_DIRECTORY ${root} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "clang-format would change the files named above; `make format` lays them out")
  endif()
else()
  execute_process(COMMAND ${CLANG_FORMAT} -i ${files} WORKING_DIRECTORY ${root} COMMAND_ERROR_IS_FATAL ANY)
endif()

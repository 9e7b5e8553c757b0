# The libraries a target builds on directly, from its row of the layer
# table (cmake/layers.cmake); a target without a row is refused.
function(orvane_link_layers target scope)
  foreach(row IN LISTS ORVANE_LAYERS)
    separate_arguments(row UNIX_COMMAND "${row}")
    list(POP_FRONT row name)
    if(name STREQUAL target)
      target_link_libraries(${target} ${scope} ${row})
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${target} has no row in the layer table (cmake/layers.cmake)")
endfunction()

# One library per folder, built from the files listed: its .cpp files and
# its headers, so that the layer test reads the headers too. Headers are
# named by their path from the source root ("runtime/dos.h"), so the root is
# every library's include directory; the layer test keeps each library to
# the headers of its own floors.
function(orvane_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  orvane_link_layers(${name} PUBLIC)
endfunction()

# A test executable per subsystem folder under tests/, run by ctest.
# A folder below a floor of its own (runtime/dos) makes test_runtime_dos.
function(orvane_test_folder folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" name ${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(test_${name} PRIVATE
    ORVANE_BUILD_DIR="${PROJECT_BINARY_DIR}"
    ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # A test that hangs fails after two minutes instead of holding up the run.
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1" TIMEOUT 120)
endfunction()

# The run-time throws nothing and calls only C libraries: without unwind
# tables around those calls the program needs no C++ run-time library at
# start (fewer pages, fewer symbols to bind).
function(orvane_runtime_options name)
  target_compile_options(${name} PRIVATE -fno-exceptions)
endfunction()

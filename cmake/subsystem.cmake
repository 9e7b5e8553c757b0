# One library target per subsystem folder, built from every .cpp in it.
# A folder without sources yet becomes an interface target so that the
# layering is declared from the start.
function(orvane_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp)
  if(sources)
    add_library(orvane_${name} STATIC ${sources})
    target_include_directories(orvane_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(orvane_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(orvane_${name} INTERFACE)
    target_include_directories(orvane_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(orvane_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# A test executable per subsystem folder under tests/, run by ctest.
function(orvane_test_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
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

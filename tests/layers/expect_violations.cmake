# Runs the layer checker over the fixture tree, which breaks each of its
# rules, and passes only when the checker fails and names exactly the
# violations of expected.txt, each once, and nothing the fixture allows.
#
#   cmake -DCHECKER=<check_layers.cmake> -DFIXTURE=<fixture dir> -P expect_violations.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(
  COMMAND ${CMAKE_COMMAND} -DLAYERS=${FIXTURE}/layers.cmake -DFILES=${FIXTURE}/files.txt
    -DROOT=${FIXTURE} -P ${CHECKER}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(NOTICE "${out}${err}")
  message(FATAL_ERROR "the checker passed the fixture")
endif()
# The violations come before CMake's own report of the failure.
string(FIND "${err}" "CMake Error" end)
string(SUBSTRING "${err}" 0 ${end} reported)
file(READ ${FIXTURE}/expected.txt expected)
if(NOT reported STREQUAL expected)
  message(NOTICE "expected:\n${expected}\nreported:\n${err}")
  message(FATAL_ERROR "the checker's report differs from ${FIXTURE}/expected.txt")
endif()

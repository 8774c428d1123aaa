# Fails, naming them, when tests of the build folder BUILD have no time limit (the
# TIMEOUT property), so that a test that hangs would hold its run to the end. Listing
# the tests writes over the folder's Testing/Temporary/LastTest.log, so this is a check
# of CI's, run apart from the tests.
# Usage: cmake -DBUILD=build -P tests/timeouts.cmake
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${BUILD} --show-only=json-v1
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest could not list the tests of ${BUILD}")
endif()
string(JSON count LENGTH "${listing}" tests)
set(unlimited "")
math(EXPR last "${count} - 1")
foreach(test RANGE ${last})
  string(JSON name GET "${listing}" tests ${test} name)
  string(JSON properties ERROR_VARIABLE none GET "${listing}" tests ${test} properties)
  if(NOT properties MATCHES "\"name\" *: *\"TIMEOUT\"")
    list(APPEND unlimited "${name}")
  endif()
endforeach()
if(unlimited)
  list(JOIN unlimited "\n  " names)
  message(FATAL_ERROR "these tests have no time limit (TIMEOUT):\n  ${names}")
endif()
message(STATUS "all ${count} tests have a time limit")

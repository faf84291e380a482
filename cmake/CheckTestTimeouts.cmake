# cmake -DBUILD_DIR=<build tree> -DCTEST=<ctest> -P CheckTestTimeouts.cmake
#
# Fails, naming each one, when a test of the build tree has no time limit of
# its own (ctest's default is far longer than a CI run may take, so a test
# that hangs would hold the run up instead of failing). The placeholder that
# GoogleTest registers for a test program not built yet is left out: it fails
# anyway.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CTEST} --show-only=json-v1
                WORKING_DIRECTORY ${BUILD_DIR}
                OUTPUT_VARIABLE json
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest could not list the tests of ${BUILD_DIR}.")
endif()

set(faults "")
string(JSON count LENGTH "${json}" tests)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${json}" tests ${i} name)
    if(name MATCHES "_NOT_BUILT$")
      continue()
    endif()
    set(limited FALSE)
    string(JSON properties ERROR_VARIABLE none GET "${json}" tests ${i} properties)
    if(NOT none)
      string(JSON property_count LENGTH "${properties}")
      if(property_count GREATER 0)
        math(EXPR last_property "${property_count} - 1")
        foreach(p RANGE ${last_property})
          string(JSON property GET "${properties}" ${p} name)
          if(property STREQUAL "TIMEOUT")
            set(limited TRUE)
          endif()
        endforeach()
      endif()
    endif()
    if(NOT limited)
      string(APPEND faults "\n  ${name}")
    endif()
  endforeach()
endif()

if(faults)
  message(FATAL_ERROR "Tests without a time limit (TIMEOUT):${faults}")
endif()
message(STATUS "Each of the ${count} tests has a time limit.")

# cmake -DSTATUS=<exit status> -DREPORTED=<regex> [-DNOT_REPORTED=<regex>]
#       -P CheckFaultReport.cmake -- COMMAND [ARGUMENTS...]
#
# Runs a check on a fixture that holds a fault, and passes only when the
# check fails as it should: it exits with STATUS (not 0, not a crash), its
# output (standard output and errors together) matches REPORTED, and none of
# it matches NOT_REPORTED. ctest's own PASS_REGULAR_EXPRESSION ignores the
# exit status, so a check that printed its report but still exited 0 (and so
# would never fail a run) would pass there.
cmake_minimum_required(VERSION 3.25)

set(command "")
set(after FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after)
    # An argument may hold a list of its own ("-DLAYERS=a;b"): it stays one.
    string(REPLACE ";" "\\;" argument "${CMAKE_ARGV${i}}")
    list(APPEND command "${argument}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after TRUE)
  endif()
endforeach()
if(NOT command OR NOT DEFINED STATUS OR NOT DEFINED REPORTED)
  message(FATAL_ERROR "usage: cmake -DSTATUS=N -DREPORTED=REGEX [-DNOT_REPORTED=REGEX] "
                      "-P CheckFaultReport.cmake -- COMMAND...")
endif()
if(STATUS EQUAL 0)
  message(FATAL_ERROR "A check on a fault must fail: STATUS cannot be 0.")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
message("${output}")

set(faults "")
if(NOT status MATCHES "^[0-9]+$")
  string(APPEND faults "\n  it stopped without an exit status (${status}), not with ${STATUS}")
elseif(NOT status STREQUAL "${STATUS}")
  string(APPEND faults "\n  it exited with ${status}, not ${STATUS}")
endif()
if(NOT output MATCHES "${REPORTED}")
  string(APPEND faults "\n  its output does not match: ${REPORTED}")
endif()
if(DEFINED NOT_REPORTED AND output MATCHES "${NOT_REPORTED}")
  string(APPEND faults "\n  its output reports what it must not: ${CMAKE_MATCH_0}")
endif()
if(faults)
  message(FATAL_ERROR "The check did not fail on its fixture as it should:${faults}")
endif()

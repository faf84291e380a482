# cmake -P CheckFaultReportCases.cmake
#
# The harness of the fault tests (CheckFaultReport.cmake) on small commands
# whose right outcome is known. It must pass a command that prints the
# fault's report and exits with the fault's status, and fail, naming why, a
# command that prints the report but exits 0 (which would never fail a run),
# exits with another status, or is stopped by a signal (a crash is not the
# check's verdict), as well as one whose report is missing or names what it
# must not. Each command is a short script for /bin/sh.
cmake_minimum_required(VERSION 3.25)

set(harness ${CMAKE_CURRENT_LIST_DIR}/CheckFaultReport.cmake)
set(faults "")

# expect(NAME SCRIPT [FAILS REASON]): runs the harness on SCRIPT, expecting
# the fault's status 2, the report "fault: the fixture" and nothing that
# says "fault: elsewhere". Without FAILS the harness must pass; with it, it
# must fail and its message must match REASON.
function(expect name script)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "FAILS" "")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSTATUS=2 "-DREPORTED=fault: the fixture"
                          "-DNOT_REPORTED=fault: elsewhere" -P ${harness} -- /bin/sh -c "${script}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # The harness's message, which cmake indents and spaces out.
  set(verdict "The check did not fail on its fixture as it should:[ \n]+")
  if(NOT DEFINED arg_FAILS AND NOT status EQUAL 0)
    string(APPEND faults "\n${name}: the harness failed it:\n${output}")
  elseif(DEFINED arg_FAILS AND status EQUAL 0)
    string(APPEND faults "\n${name}: the harness passed it")
  elseif(DEFINED arg_FAILS AND NOT output MATCHES "${verdict}${arg_FAILS}")
    string(APPEND faults "\n${name}: the harness failed it, but not because ${arg_FAILS}:\n"
           "${output}")
  endif()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

set(report "echo 'fault: the fixture'")
expect("the report and the fault's status" "${report}\nexit 2")
expect("the report and status 0" "${report}\nexit 0" FAILS "it exited with 0, not 2")
expect("the report and another status" "${report}\nexit 1" FAILS "it exited with 1, not 2")
expect("the report, then an abort" "${report}\nkill -ABRT $$"
       FAILS "it stopped without an exit status \\(Subprocess aborted\\), not with 2")
expect("the report, then a crash" "${report}\nkill -SEGV $$"
       FAILS "it stopped without an exit status \\(Segmentation fault\\), not with 2")
expect("the fault's status without the report" "echo 'fault: unnamed'\nexit 2"
       FAILS "its output does not match: fault: the fixture")
expect("the report and what it must not report" "${report}\necho 'fault: elsewhere'\nexit 2"
       FAILS "its output reports what it must not: fault: elsewhere")

if(faults)
  message(FATAL_ERROR "The fault tests' harness judged wrongly:${faults}")
endif()

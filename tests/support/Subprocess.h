#pragma once

#include <string>
#include <vector>

// Runs a program found on the PATH, without a shell, with its standard
// output thrown away, and waits for it. Returns its exit status, or -1 when
// it did not exit normally.
int runProgram(const std::vector<std::string>& args);

// Runs a program as runProgram does and returns its standard output; empty
// when it could not be run.
std::string captureProgram(const std::vector<std::string>& args);

struct ProgramRun {
    int status;
    // Standard output and standard error as the program wrote them.
    std::string output;
};

// Runs a program as runProgram does and keeps its exit status and everything
// it printed, errors included.
ProgramRun runCapturingAll(const std::vector<std::string>& args);

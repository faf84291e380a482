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

#pragma once

#include <sys/types.h>

#include <string>

// What a running process of a test has used, read from /proc.
namespace ProcessFigures {

// A memory figure in KiB ("VmRSS", "VmHWM"); -1 when unknown.
long memoryKiB(pid_t pid, const std::string& field);
// The processor seconds it has spent, in user and system time together; -1
// when unknown.
double cpuSeconds(pid_t pid);

}  // namespace ProcessFigures

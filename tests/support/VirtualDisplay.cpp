/*
 * Starts Xvfb in a forked child and learns its display number through a pipe, which the child
 * keeps across exec because it is made without close-on-exec. A pipe, fork or exec that fails
 * leaves the name empty.
 */
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// Limits the wait for each byte, not for the whole number.
constexpr int kStartMs = 20000;

// The display number Xvfb writes to its -displayfd descriptor once it
// accepts connections.
std::string readDisplayNumber(int fd) {
    std::string number;
    pollfd wait{fd, POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, kStartMs) > 0 && read(fd, &c, 1) == 1 && c != '\n') number += c;
    return number;
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    _pid = fork();
    if (_pid == 0) {
        // The server goes with the test process, even one that crashed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(pipeFds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With this end left open, a child that died early would give no end of file and the read
    // would wait out its limit.
    close(pipeFds[1]);
    const std::string number = _pid > 0 ? readDisplayNumber(pipeFds[0]) : "";
    close(pipeFds[0]);
    if (!number.empty()) _name = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    // kill with -1 would signal every process it may reach, so a failed pipe or fork must stop
    // here.
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
}

/*
 * Runs programs by fork and exec and reports how they ended and, where asked, what they printed.
 * The child gets a descriptor for its output, the parent closes its own copy, and one shared wait
 * then reaps the child and also turns a failed fork into -1.
 */
#include "support/Subprocess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts the program with its standard output on the descriptor, and its
// standard error too when `errorFd` names one.
pid_t start(const std::vector<std::string>& args, int outputFd, int errorFd = -1) {
    const pid_t child = fork();
    if (child == 0) {
        dup2(outputFd, STDOUT_FILENO);
        if (errorFd >= 0) dup2(errorFd, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp failed; _exit skips the exit handlers and stream buffers copied
        // from the parent, and the wait then sees status 127.
        _exit(127);
    }
    return child;
}

int waitForStatus(pid_t child) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun capture(const std::vector<std::string>& args, bool withErrors) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {-1, ""};
    const pid_t child = start(args, pipeFds[1], withErrors ? pipeFds[1] : -1);
    // Reading ends only once no write end is open, so the parent's must go first.
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, size_t(got));
    }
    close(pipeFds[0]);
    // The wait follows the reading, since a child that fills the pipe would block and never exit.
    return {waitForStatus(child), output};
}

}  // namespace

int runProgram(const std::vector<std::string>& args) {
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = start(args, quiet);
    close(quiet);
    return waitForStatus(child);
}

std::string captureProgram(const std::vector<std::string>& args) {
    return capture(args, false).output;
}

ProgramRun runCapturingAll(const std::vector<std::string>& args) {
    return capture(args, true);
}

/*
 * Starts the program in a child process by fork and exec, with its output streams sent to files,
 * and follows it by its process id until it is reaped. The exit status is stored when it is
 * collected, and the other methods go by that record. A set shared by all instances lets endAll
 * reach those not yet destroyed.
 */
#include "support/Program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "support/ProgramFixture.h"
#include "support/WaitFor.h"

namespace fs = std::filesystem;

namespace {

// The programs of this process that were started and not yet destroyed.
std::set<Program*>& started() {
    static std::set<Program*> programs;
    return programs;
}

}  // namespace

Program::Program(const fs::path& runFolder, const fs::path& home)
    : Program(runFolder, home, home) {}

Program::Program(const fs::path& runFolder, const fs::path& home, const fs::path& outputs)
    : _output(outputs / "stdout.txt"), _errors(outputs / "stderr.txt") {
    _pid = fork();
    if (_pid == 0) {
        const int fd = open(_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        const int errorFd = open(_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(errorFd, STDERR_FILENO);
        // _exit ends the child without running the exit handlers or flushing the stream buffers
        // copied from the test process. A waiting test sees 126 for a failed chdir and 127 for a
        // failed exec.
        if (chdir(runFolder.c_str()) != 0) _exit(126);
        setenv("HOME", home.c_str(), 1);
        unsetenv("U3_APP_DATA_PATH");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl("./zrk", "./zrk", static_cast<char*>(nullptr));
        _exit(127);
    }
    started().insert(this);
}

Program::~Program() {
    started().erase(this);
    // A reaped process id may be reused, so it must not be signalled. The wait after SIGKILL
    // leaves no zombie.
    if (_pid > 0 && !_bExited) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
}

int Program::waitForExit(std::chrono::milliseconds limit) {
    int status = 0;
    const bool bDone = waitFor(
        [&] {
            if (_bExited) return true;
            // WNOHANG gives 0 while the child runs. A child can be reaped only once, so its status
            // is stored for later calls; death by a signal gives -1, as a timeout does.
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                _bExited = true;
            }
            return _bExited;
        },
        limit);
    return bDone ? _status : -1;
}

std::string Program::output() const {
    return readFile(_output);
}

std::string Program::errors() const {
    return readFile(_errors);
}

void Program::requestQuit() const {
    // Without a started program the signal would go to every process.
    if (_pid > 0) kill(_pid, SIGTERM);
}

void Program::endAll(std::chrono::milliseconds limit) {
    for (Program* program : started()) {
        program->waitForExit(std::chrono::milliseconds(0));
        if (!program->_bExited) program->requestQuit();
    }
    // Waiting starts after all were asked, so they shut down side by side. The limit applies to
    // each in turn: three programs at 10 seconds may take 30.
    for (Program* program : started()) program->waitForExit(limit);
}

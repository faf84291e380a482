#include "support/MatchServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <vector>

#include "support/LoopbackResponder.h"
#include "support/ReadFile.h"
#include "support/WaitFor.h"

extern char** environ;

MatchServerProcess::MatchServerProcess(const std::filesystem::path& folder, double interval,
                                       double forget, int capacity,
                                       const std::string& otherProgram)
    : _log(folder / "zrk-matchd.log"), _port(LoopbackResponder::unusedPort()) {
    const std::string program =
        otherProgram.empty() ? std::string(ZRK_TOOLS_DIR) + "/zrk-matchd" : otherProgram;
    std::vector<std::string> args = {program,
                                     "--port",
                                     std::to_string(_port),
                                     "--bind",
                                     "127.0.0.1",
                                     "--interval",
                                     std::to_string(interval),
                                     "--forget",
                                     std::to_string(forget)};
    if (capacity > 0) {
        args.push_back("--capacity");
        args.push_back(std::to_string(capacity));
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (_pid > 0) {
        _bListening = waitFor([this] { return log().find("listening") != std::string::npos; },
                              std::chrono::seconds(10));
    }
}

MatchServerProcess::~MatchServerProcess() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
}

std::string MatchServerProcess::log() const {
    return readFile(_log);
}

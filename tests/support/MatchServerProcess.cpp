#include "support/MatchServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

#include "support/LoopbackResponder.h"
#include "support/ReadFile.h"
#include "support/WaitFor.h"

extern char** environ;

namespace {
// How the log begins the line of each skip the server took, after its stamp
// (an older build's lines have none).
constexpr std::string_view SKIP_TAKEN = "clock moved on";

bool isSkipTaken(std::string_view line) {
    const size_t text = line.find(' ') + 1;
    return line.substr(0, SKIP_TAKEN.size()) == SKIP_TAKEN ||
           line.substr(text, SKIP_TAKEN.size()) == SKIP_TAKEN;
}
}  // namespace

MatchServerProcess::MatchServerProcess(const std::filesystem::path& folder, double interval,
                                       double forget, int capacity, const std::string& otherProgram)
    : _log(folder / "zrk-matchd.log") {
    // A free port may be taken by another test's socket before the server
    // binds it: the server says so and stops, and is started on another.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (start(interval, forget, capacity, otherProgram) != Start::PORT_TAKEN) return;
        waitpid(_pid, nullptr, 0);
        _pid = -1;
        if (_clock >= 0) close(_clock);
        _clock = -1;
    }
}

MatchServerProcess::Start MatchServerProcess::start(double interval, double forget, int capacity,
                                                    const std::string& otherProgram) {
    _port = LoopbackResponder::unusedPort();
    // ZRK_MATCHD_PROGRAM names another build's program for every test, to
    // compare.
    const char* const compared = std::getenv("ZRK_MATCHD_PROGRAM");
    const std::string other = !otherProgram.empty() ? otherProgram : compared ? compared : "";
    const bool bOwn = other.empty();
    const std::string program = bOwn ? std::string(ZRK_TOOLS_DIR) + "/zrk-matchd" : other;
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
    int clock[2] = {-1, -1};
    if (bOwn && pipe2(clock, O_CLOEXEC) == 0) args.push_back("--test-clock");
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (clock[0] >= 0) posix_spawn_file_actions_adddup2(&actions, clock[0], 0);
    if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (clock[0] >= 0) {
        close(clock[0]);
        _clock = clock[1];
    }
    if (_pid <= 0) return Start::FAILED;
    bool bTaken = false;
    waitFor(
        [&] {
            const std::string text = log();
            _bListening = text.find("listening") != std::string::npos;
            bTaken = text.find("cannot bind") != std::string::npos;
            return _bListening || bTaken;
        },
        std::chrono::seconds(10));
    return _bListening ? Start::LISTENING : bTaken ? Start::PORT_TAKEN : Start::FAILED;
}

MatchServerProcess::~MatchServerProcess() {
    if (_clock >= 0) close(_clock);
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
}

bool MatchServerProcess::skipClock(double seconds) {
    if (_clock < 0) return false;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%.6f\n", seconds);
    if (write(_clock, line, size_t(length)) != length) return false;
    ++_skips;
    // Its log names each skip once it has taken it; a crowd in a hurry skips
    // every few milliseconds, so the log is read on from where it was.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        std::ifstream file(_log, std::ios::binary);
        file.seekg(std::streamoff(_skipsReadTo));
        std::string line;
        // Whole lines only: the server may be writing the last one.
        while (std::getline(file, line) && !file.eof()) {
            _skipsReadTo += line.size() + 1;
            _skipsTaken += isSkipTaken(line);
        }
        if (_skipsTaken >= _skips) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::string MatchServerProcess::log() const {
    // Without the skips' lines, which a crowd in a hurry makes by the
    // thousand.
    const std::string text = readFile(_log);
    std::string events;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        if (!isSkipTaken(std::string_view(text).substr(at, end - at))) {
            events.append(text, at, end - at);
        }
        at = end;
    }
    return events;
}

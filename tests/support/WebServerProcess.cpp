/*
 * Runs the web server as a child process in a temporary folder of its own and reads its state from
 * outside: the log file, the store's folders and /proc. The constructor spawns it and polls the
 * log until it listens. _pid is above 0 while there is a child to signal and reap; stop() and
 * waitUntilListening() set it to 0 once they have reaped it. The destructor relies on that, and
 * stops the child before removing the folder.
 */
#include "support/WebServerProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/LoopbackResponder.h"
#include "support/ProcessFigures.h"
#include "support/ReadFile.h"

extern char** environ;

namespace {

// The counter after the page's name and the dash.
unsigned long counterOf(const std::string& folder) {
    // Without a dash rfind gives npos, and npos + 1 is 0, so the whole name is parsed.
    return std::strtoul(folder.c_str() + folder.rfind('-') + 1, nullptr, 10);
}

}  // namespace

std::string WebServerProcess::defaultProgram() {
    const char* other = getenv(PROGRAM_VARIABLE);
    return other && *other ? other : std::string(ZRK_TOOLS_DIR) + "/zrk-webd";
}

WebServerProcess::WebServerProcess(const std::string& netTestKind, const std::string& matchmaker,
                                   const std::vector<std::string>& options,
                                   const std::string& program) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zrk-webd-XXXXXX").string();
    // On failure _folder stays empty and _pid 0, so the destructor has nothing to undo.
    if (!mkdtemp(pattern.data())) return;
    _folder = pattern;
    _store = _folder + "/store";
    _port = LoopbackResponder::unusedPort();
    const std::string port = std::to_string(_port);
    const std::string logPath = _folder + "/webd.log";
    // These pointers borrow from strings that must live until posix_spawn returns.
    std::vector<const char*> argv = {program.c_str(),    "--port",       port.c_str(),
                                     "--store",          _store.c_str(), "--matchmaker",
                                     matchmaker.c_str(), "--nettest",    netTestKind.c_str()};
    for (const std::string& option : options) argv.push_back(option.c_str());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const int failed = posix_spawn(&_pid, program.c_str(), &actions, nullptr,
                                   const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        // A failed spawn leaves _pid unspecified, and the destructor would signal whatever it
        // held.
        _pid = 0;
        return;
    }
    _bListening = waitUntilListening();
}

WebServerProcess::~WebServerProcess() {
    if (_pid > 0) stop(SIGTERM);
    if (!_folder.empty()) std::filesystem::remove_all(_folder);
}

int WebServerProcess::stop(int signal) {
    if (_pid <= 0) return -1;
    int status = 0;
    kill(_pid, signal);
    waitpid(_pid, &status, 0);
    _pid = 0;
    return status;
}

std::string WebServerProcess::host() const {
    return "127.0.0.1:" + std::to_string(_port);
}

std::string WebServerProcess::log() const {
    return readFile(_folder + "/webd.log");
}

std::vector<std::string> WebServerProcess::uploads(const std::string& page) const {
    std::vector<std::string> found;
    // With an error code, a store that does not exist gives an empty list instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(_store, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(page + "-", 0) == 0) found.push_back(entry.path().string());
    }
    // Compared as numbers, since as text crashreport-10 would come before crashreport-9.
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        return counterOf(a) < counterOf(b);
    });
    return found;
}

long WebServerProcess::memoryKiB(const std::string& field) const {
    return ProcessFigures::memoryKiB(_pid, field);
}

size_t WebServerProcess::heldConnections() const {
    size_t sockets = 0;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(_pid) + "/fd", error)) {
        // A descriptor closed since the listing gives an empty link, which does not count.
        std::error_code unreadable;
        sockets +=
            std::filesystem::read_symlink(entry.path(), unreadable).string().rfind("socket:", 0) ==
            0;
    }
    // One socket is the listener; a process that is gone shows none, and the test keeps the
    // unsigned result from wrapping.
    return sockets > 0 ? sockets - 1 : 0;
}

std::string WebServerProcess::readPart(const std::string& upload, const std::string& part) {
    return readFile(upload + "/" + part);
}

bool WebServerProcess::waitUntilListening() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
        if (log().find("zrk-webd listening on") != std::string::npos) return true;
        // A server that exits early ends the wait at once. It is reaped here, so its process
        // number may be reused and must not be signalled later.
        if (waitpid(_pid, nullptr, WNOHANG) == _pid) {
            _pid = 0;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Out of time, the child keeps its _pid, so the destructor still stops it.
    return false;
}

/*
 * Hands an address to an outside program, trying the configured command and then the fallback.
 * Each attempt finds the executable, starts it in a child process and watches it briefly, and a
 * failure at any of these stages moves on to the next name. The address is checked and turned into
 * the program's argument once, before the first attempt.
 */
#include "shell/WebBrowser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr char kReadme[] = "./readme.htm";
constexpr auto kPollStep = std::chrono::milliseconds(10);

bool startsWith(const UString& text, const char* prefix) {
    return strncmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

bool isExecutableFile(const std::string& path) {
    // Directories can carry the execute permission too, so the regular-file test is needed beside
    // the access check.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool WebBrowser::isAllowedAddress(const UString& address) {
    // The readme must match in full, while web addresses are matched by their lower-case prefix
    // alone.
    return address == kReadme || startsWith(address, "http://") || startsWith(address, "https://");
}

std::string WebBrowser::argumentFor(const UString& address) {
    if (address != kReadme) return address.c_str();
    char folder[4096];
    // An empty result tells the caller that the working folder could not be found, and the open is
    // then refused.
    if (!getcwd(folder, sizeof folder)) return std::string();
    return std::string(folder) + "/readme.htm";
}

bool WebBrowser::open(const UString& address) {
    if (!isAllowedAddress(address)) return false;
    const std::string argument = argumentFor(address);
    if (argument.empty()) return false;
    if (address == kReadme && access(argument.c_str(), R_OK) != 0) return false;
    for (const UString* name : {&command, &fallback}) {
        const std::string program = locate(*name);
        if (program.empty()) continue;
        const pid_t child = start(program, argument);
        if (child > 0 && settles(child)) return true;
    }
    return false;
}

std::string WebBrowser::locate(const UString& name) {
    const std::string wanted = name.c_str();
    if (wanted.empty()) return std::string();
    if (wanted.find('/') != std::string::npos)
        return isExecutableFile(wanted) ? wanted : std::string();
    const char* path = getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t from = 0;
    // An empty entry stands for the working folder: "/usr/bin::/bin" searches /usr/bin, "." and
    // /bin. Running while from equals the size lets an empty last entry, after a trailing colon,
    // count too.
    while (from <= folders.size()) {
        size_t end = folders.find(':', from);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > from ? folders.substr(from, end - from) : ".";
        const std::string candidate = folder + "/" + wanted;
        if (isExecutableFile(candidate)) return candidate;
        from = end + 1;
    }
    return std::string();
}

// The child reports a failed exec through a pipe that a successful exec
// closes, so the parent learns at once whether the program started. The
// child calls nothing but exec, write and _exit.
pid_t WebBrowser::start(const std::string& program, const std::string& argument) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (child == 0) {
        close(report[0]);
        char* const argv[] = {const_cast<char*>(program.c_str()),
                              const_cast<char*>(argument.c_str()), nullptr};
        execv(program.c_str(), argv);
        const int error = errno;
        ssize_t ignored = write(report[1], &error, sizeof error);
        (void)ignored;
        // Leaves without running the exit handlers or flushing the stream buffers that the child
        // copied from the parent.
        _exit(127);
    }
    // The parent's own write end must close before the read, or the pipe would never reach its end
    // and the read would block after a successful exec.
    close(report[1]);
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // Bytes in the pipe mean exec failed, and the child is then waited for so that it doesn't stay
    // behind as a zombie. An end of file, with got at 0, means the program is running.
    if (got > 0) {
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

bool WebBrowser::settles(pid_t child) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(settleSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        // Only a normal exit with code 0 counts as success; a child ended by a signal counts as
        // failed, and the next program is tried.
        if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // The child can't be waited for, so its outcome is unknown and it is taken as open.
        if (done < 0) return true;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

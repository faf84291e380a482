#include "files/FileSystem.h"

#include <SDL_timer.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "core/GameInfo.h"
#include "core/TimeValue.h"
#include "files/FileStream.h"
#include "files/SafeFileWriter.h"

namespace {
const char* const OVERRIDE_VARIABLE = "U3_APP_DATA_PATH";
constexpr int32_t COPY_BLOCK_SIZE = 1024;

// The folder, created with its missing levels; error receives the reason
// when it could not be.
UString createdFolder(const UString& path, int* error) {
    const int result = makeDirectories(path);
    if (error) *error = result;
    return path;
}

bool pathTaken(const UString& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The first name for a damaged copy of path that no file bears yet.
UString freeDamagedCopyPath(const UString& path) {
    const time_t seconds = static_cast<time_t>(TimeValue::now().get());
    struct tm date;
    char stamp[32] = "";
    if (gmtime_r(&seconds, &date)) strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &date);
    const UString base = path + ".damaged." + stamp;
    UString candidate = base;
    for (int n = 2; pathTaken(candidate); ++n) candidate = base + formatString("-%d", n);
    return candidate;
}
}  // namespace

bool hasAppDataPathOverride() {
    return getenv(OVERRIDE_VARIABLE) != nullptr;
}

UString dataFolderPath(bool bUserData, int* error) {
    if (error) *error = 0;
    if (hasAppDataPathOverride()) {
        if (!bUserData) return "./";
        return createdFolder(UString(getenv(OVERRIDE_VARIABLE)) + "/" GAME_VERSION, error) + "/";
    }
    const UString path = homeDataFolder() + "/Vantorel/" GAME_NAME "/" GAME_VERSION;
    return createdFolder(path, error) + "/";
}

UString homeDataFolder() {
    const char* home = getenv("HOME");
    if (!home) return ".";
    return createdFolder(UString(home) + "/.VTdata", nullptr);
}

int makeDirectories(const UString& path) {
    const std::string& text = path.str();
    // Level by level from the top; a level that exists already is passed.
    for (size_t slash = text.find('/', 1);; slash = text.find('/', slash + 1)) {
        const std::string level = text.substr(0, slash);
        if (mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) break;
    }
    struct stat info;
    if (stat(text.c_str(), &info) != 0) return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

void reportFileProblem(const char* action, const UString& path, int error) {
    fprintf(stderr, "%s: cannot %s '%s': %s\n", GAME_NAME, action, path.c_str(),
            error ? strerror(error) : "the write failed");
    fflush(stderr);
}

// SDL's counter is no good here: before SDL starts it counts from another
// origin than after, and the log and the clock read it on both sides.
uint32_t getTicks() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point origin = Clock::now();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin);
    return static_cast<uint32_t>(elapsed.count());
}

void sleepMs(int32_t milliseconds) {
    SDL_Delay(static_cast<Uint32>(milliseconds));
}

void showErrorText(const UString& text) {
    printf("*** ERROR *** %s\n", text.c_str());
    // The report may come from a thread that leaves the process without the
    // normal exit, which would lose buffered output.
    fflush(stdout);
}

void exitProgram() {
    exit(-1);
}

int makeDirectory(const UString& path) {
    return mkdir(path.c_str(), 0755);
}

int renameFile(const UString& from, const UString& to) {
    return rename(from.c_str(), to.c_str());
}

int removeFile(const UString& path) {
    return remove(path.c_str());
}

bool fileExists(const UString& path) {
    return FileStream(path, FileStream::MODE_READ).bOk;
}

bool copyFile(const UString& from, const UString& to, int* error) {
    FileStream source(from, FileStream::MODE_READ);
    SafeFileWriter destination(to);
    char buffer[COPY_BLOCK_SIZE];
    int32_t copied = 0;
    while (source.bOk && copied < source.size) {
        const int32_t count = source.read(buffer, COPY_BLOCK_SIZE);
        if (count <= 0) break;
        destination.write(buffer, static_cast<size_t>(count));
        copied += count;
    }
    const bool bWritten = destination.commit();
    if (error) *error = !bWritten ? destination.error() : !source.bOk ? source.openError : EIO;
    return bWritten && source.bOk && copied == source.size;
}

UString keepDamagedCopy(const UString& path, bool bMove) {
    if (!fileExists(path)) return UString();
    const UString kept = freeDamagedCopyPath(path);
    const bool bKept = bMove ? renameFile(path, kept) == 0 : copyFile(path, kept);
    return bKept ? kept : UString();
}

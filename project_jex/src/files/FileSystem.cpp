#include "files/FileSystem.h"

#include <SDL_timer.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "core/GameInfo.h"
#include "files/FileStream.h"
#include "files/SafeFileWriter.h"

namespace {
const char* const OVERRIDE_VARIABLE = "U3_APP_DATA_PATH";
constexpr int32_t COPY_BLOCK_SIZE = 1024;

UString appendLevel(const UString& path, const char* level) {
    UString result = path + "/" + level;
    makeDirectory(result);
    return result;
}
}  // namespace

bool hasAppDataPathOverride() {
    return getenv(OVERRIDE_VARIABLE) != nullptr;
}

UString dataFolderPath(bool bUserData) {
    if (hasAppDataPathOverride()) {
        if (!bUserData) return "./";
        return appendLevel(getenv(OVERRIDE_VARIABLE), GAME_VERSION) + "/";
    }
    UString path = appendLevel(homeDataFolder(), "Vantorel");
    path = appendLevel(path, GAME_NAME);
    return appendLevel(path, GAME_VERSION) + "/";
}

UString homeDataFolder() {
    const char* home = getenv("HOME");
    if (!home) return ".";
    return appendLevel(home, ".VTdata");
}

uint32_t getTicks() {
    return SDL_GetTicks();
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

bool copyFile(const UString& from, const UString& to) {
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
    return bWritten && source.bOk && copied == source.size;
}

#include "core/CrashFiles.h"

#include "core/GameInfo.h"
#include "files/FileSystem.h"

UString getCrashScreenshotPath() {
    return dataFolderPath(true) + "crash." GAME_NAME ".jpg";
}

UString getCrashLogPath() {
    return dataFolderPath(true) + "crash." GAME_NAME ".log";
}

/*
 * Builds the paths of the crash screenshot and the crash log, both in the data folder and
 * differing only in extension.
 */
#include "CrashFiles.h"

#include "FileSystem.h"
#include "GameInfo.h"

UString getCrashScreenshotPath() {
    return dataFolderPath(true) + "crash." GAME_NAME ".jpg";
}

UString getCrashLogPath() {
    return dataFolderPath(true) + "crash." GAME_NAME ".log";
}

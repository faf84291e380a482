/*
 * Builds the crash file paths anew on each call; GAME_NAME must be a string literal, since it is
 * joined to its neighbours at compile time.
 */
#include "core/CrashFiles.h"

#include "core/GameInfo.h"
#include "files/FileManager.h"
#include "files/FileSystem.h"

UString getCrashScreenshotPath() {
    return dataFolderPath(true) + "crash." GAME_NAME ".jpg";
}

UString getCrashLogPath() {
    return dataFolderPath(true) + "crash." GAME_NAME ".log";
}

UString getRecordingFilePath() {
    return dataFolderPath(true) + "crash." GAME_NAME ".net";
}

bool crashLogExists() {
    return FileManager::existsOnDisk(getCrashLogPath());
}

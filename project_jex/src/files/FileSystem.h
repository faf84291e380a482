#pragma once

#include <cstdint>

#include "core/UString.h"

// The engine's thin layer over the operating system: where the per-user data
// folder lies, and the few file and process operations every subsystem uses.
// Paths are byte strings used as they are, with "/" as the separator. None of
// these operations stops the program; failures come back as results.

// True when "U3_APP_DATA_PATH" is set, to any value (an empty one too).
bool hasAppDataPathOverride();

// The folder, ending in "/", holding the per-user files. It is created with
// every missing level above it on each call; error, when given, receives the
// reason (an errno value) when it could not be, and 0 otherwise. With the
// override set, user files go below the override folder and the log
// (bUserData false) goes to the current folder.
UString dataFolderPath(bool bUserData, int* error = nullptr);

// HOME + "/.VTdata" (created with HOME itself when missing) when HOME is set,
// "." otherwise; no trailing "/".
UString homeDataFolder();

// Creates the folder and every missing level above it, each with mode 0755.
// 0 when the folder exists afterwards; otherwise the errno value of the level
// that could not be made.
int makeDirectories(const UString& path);

// The one line that tells the user a file of theirs could not be written,
// where nothing else would show it: "<product>: cannot <action> '<path>':
// <reason>" on standard error, the reason from the errno value.
void reportFileProblem(const char* action, const UString& path, int error);

// Milliseconds since the program first asked; wraps after 49 days.
uint32_t getTicks();
void sleepMs(int32_t milliseconds);

// Prints "*** ERROR *** " and the text on standard output and flushes it.
void showErrorText(const UString& text);

// Ends the process with status -1 (255 to the parent).
[[noreturn]] void exitProgram();

// The system calls' results (0 on success).
int makeDirectory(const UString& path);
int renameFile(const UString& from, const UString& to);
int removeFile(const UString& path);

// True when the path opens as a readable file.
bool fileExists(const UString& path);

// Copies a file through a safe write. The destination is replaced (by an empty
// file when the source does not open); when the write fails the old
// destination stays. True only when the whole source was copied; otherwise
// error, when given, receives the errno value of what failed.
bool copyFile(const UString& from, const UString& to, int* error = nullptr);

// Keeps a file that did not read cleanly beside itself, as path +
// ".damaged." + the UTC time as "YYYYMMDD-HHMMSS" ("-2", "-3" and so on after
// it when a copy of that second is there already), so that whatever is
// written over the file later loses nothing the user could still recover,
// and no earlier copy is replaced. Moved when bMove (the caller starts
// afresh), copied otherwise (the caller goes on with what it could read).
// The name of the copy, or empty when it could not be made.
UString keepDamagedCopy(const UString& path, bool bMove);

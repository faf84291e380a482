#pragma once

#include "core/UString.h"

// Where the fatal-error report leaves its files for the crash-report screen of
// the next start: all lie in the per-user data folder (created when missing).
UString getCrashScreenshotPath();
UString getCrashLogPath();
// The automatic recording of the last game, sent with a crash report.
UString getRecordingFilePath();
// Whether a crash log waits on the disk to be reported.
bool crashLogExists();

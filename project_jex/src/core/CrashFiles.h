#pragma once

#include "core/UString.h"

// Where the fatal-error report leaves its files for the crash-report screen of
// the next start: both lie in the per-user data folder (created when missing).
UString getCrashScreenshotPath();
UString getCrashLogPath();

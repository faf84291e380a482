#pragma once

#include "core/RuntimeClass.h"
#include "core/UString.h"

// The one way the program stops on a failed check: the report goes to the log,
// to standard output and to the crash files, then the process exits with -1.
//
// Off the main thread the report leaves the screen alone (no video or OpenGL
// call) and ends the process without running the normal exit, which would
// destroy what the main thread is still using. An error raised while the
// report runs is reported in its place instead of starting over.
class ErrorManager {
public:
    // A step that a service adds to the report once it exists.
    using ServiceHook = void (*)();

    ErrorManager();
    static RuntimeClass classInfo;
    virtual RuntimeClass* getClass() const { return &classInfo; }
    virtual ~ErrorManager();

    // Callable without an instance: the engine reports a failed video start
    // before the error manager exists.
    [[noreturn]] static void raiseError(const char* format, ...)
        __attribute__((format(printf, 1, 2)));
    static UString glErrorName(unsigned code);

    // Set by the input service: releases the mouse grab and shows the cursor.
    static void setInputHook(ServiceHook hook);
    // Set by the graphics service: saves the crash screenshot, leaves full
    // screen and prepares the display for the report.
    static void setDisplayHook(ServiceHook hook);
    // Set by the game recording: puts the recording of the session that is
    // ending into place, so the crash report can send it.
    static void setRecordingHook(ServiceHook hook);

private:
    [[noreturn]] static void report(const UString& text);
    static void restoreScreen();
};

// A failed check: the message (already formatted) with the function, file and line.
#define JEX_ERROR(message)                                                       \
    ErrorManager::raiseError("Error: %s\n Function: %s()\n File: %s\n Line: %d", \
                             UString(message).c_str(), __func__, __FILE__, __LINE__)

// A failed assertion, with a library's own error text as the message.
#define JEX_ASSERT_TEXT(condition, message)                                          \
    do {                                                                             \
        if (!(condition))                                                            \
            ErrorManager::raiseError(                                                \
                "Error: %s\n Statement: %s\n Function: %s()\n File: %s\n Line: %d",  \
                UString(message).c_str(), #condition, __func__, __FILE__, __LINE__); \
    } while (0)

#define JEX_ASSERT(condition) JEX_ASSERT_TEXT(condition, "Assertion failed.")

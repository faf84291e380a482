#pragma once

#include "UString.h"

// The one way the program stops on a failed check: the report goes to the log,
// to standard output and to the crash files, then the process exits with -1.
class ErrorManager {
public:
    ErrorManager();
    virtual ~ErrorManager();

    // Callable without an instance: the engine reports a failed video start
    // before the error manager exists.
    [[noreturn]] static void raiseError(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static UString glErrorName(unsigned code);
};

// A failed check: the message (already formatted) with the function, file and line.
#define JEX_ERROR(message)                                                                \
    ErrorManager::raiseError("Error: %s\n Function: %s()\n File: %s\n Line: %d",         \
                             UString(message).c_str(), __func__, __FILE__, __LINE__)

// A failed assertion, with a library's own error text as the message.
#define JEX_ASSERT_TEXT(condition, message)                                                  \
    do {                                                                                     \
        if (!(condition))                                                                    \
            ErrorManager::raiseError(                                                        \
                "Error: %s\n Statement: %s\n Function: %s()\n File: %s\n Line: %d",          \
                UString(message).c_str(), #condition, __func__, __FILE__, __LINE__);         \
    } while (0)

#define JEX_ASSERT(condition) JEX_ASSERT_TEXT(condition, "Assertion failed.")

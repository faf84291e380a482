/*
 * Ends the program on a failed check: the printf-style arguments are formatted into one text,
 * printed to standard output, and the process exits. It also turns OpenGL error codes into their
 * names for such messages.
 */
#include "ErrorManager.h"

#include <cstdio>
#include <cstdlib>

ErrorManager::ErrorManager() {}

ErrorManager::~ErrorManager() {}

void ErrorManager::raiseError(const char* format, ...) {
    UString text;
    va_list args;
    va_start(args, format);
    vformatString(text, format, args);
    va_end(args);
    printf("*** ERROR *** %s\n", text.c_str());
    // exit() still runs atexit handlers and static destructors; a POSIX parent sees the status -1
    // as 255.
    exit(-1);
}

UString ErrorManager::glErrorName(unsigned code) {
    switch (code) {
        case 0: return "GL_NO_ERROR";
        case 0x500: return "GL_INVALID_ENUM";
        case 0x501: return "GL_INVALID_VALUE";
        case 0x502: return "GL_INVALID_OPERATION";
        case 0x503: return "GL_STACK_OVERFLOW";
        case 0x504: return "GL_STACK_UNDERFLOW";
        case 0x505: return "GL_OUT_OF_MEMORY";
        default: return "Unknown error.";
    }
}

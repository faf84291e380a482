#include "core/ErrorManager.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "core/Jex.h"
#include "core/Logger.h"
#include "files/FileSystem.h"

JEX_REGISTER_CLASS_BY_NAME(ErrorManager, "ErrorManager", ErrorManager, Creation::NONE);

namespace {
std::atomic<ErrorManager::ServiceHook> sInputHook{nullptr};
std::atomic<ErrorManager::ServiceHook> sDisplayHook{nullptr};
std::atomic<ErrorManager::ServiceHook> sRecordingHook{nullptr};
// The thread whose report is running, 0 while none is.
std::atomic<pid_t> sReportingThread{0};

bool onMainThread() {
    return gettid() == getpid();
}

// Another thread is already reporting and will end the process.
[[noreturn]] void waitForExit() {
    for (;;) pause();
}

void runHook(const std::atomic<ErrorManager::ServiceHook>& hook) {
    const ErrorManager::ServiceHook function = hook.load();
    if (function) function();
}
}  // namespace

ErrorManager::ErrorManager() {
    logComponent("ErrorManager", "Starting...");
}

ErrorManager::~ErrorManager() {}

void ErrorManager::raiseError(const char* format, ...) {
    UString text;
    va_list args;
    va_start(args, format);
    vformatString(text, format, args);
    va_end(args);
    report(text);
}

void ErrorManager::report(const UString& text) {
    const pid_t self = gettid();
    pid_t reporting = 0;
    const bool bFirst = sReportingThread.compare_exchange_strong(reporting, self);
    if (!bFirst && reporting != self) waitForExit();

    if (JEX) JEX->bShuttingDown = true;
    // A nested error comes from the screen steps themselves: skip them so that
    // the second error is reported instead of failing the same way again.
    if (bFirst && onMainThread()) {
        restoreScreen();
        // The recording belongs to the main thread, as the screen does.
        runHook(sRecordingHook);
    }
    logComponent("error", text);
    showErrorText(text);
    logComponent("error", "Forced exit.");
    if (JEX && JEX->_logger) JEX->_logger->copyForCrash();
    if (onMainThread()) exitProgram();
    _exit(-1);
}

void ErrorManager::restoreScreen() {
    if (!JEX) return;
    if (JEX->_input) runHook(sInputHook);
    if (JEX->_graphics) runHook(sDisplayHook);
}

void ErrorManager::setInputHook(ServiceHook hook) {
    sInputHook = hook;
}

void ErrorManager::setDisplayHook(ServiceHook hook) {
    sDisplayHook = hook;
}

void ErrorManager::setRecordingHook(ServiceHook hook) {
    sRecordingHook = hook;
}

UString ErrorManager::glErrorName(unsigned code) {
    switch (code) {
        case 0:
            return "GL_NO_ERROR";
        case 0x500:
            return "GL_INVALID_ENUM";
        case 0x501:
            return "GL_INVALID_VALUE";
        case 0x502:
            return "GL_INVALID_OPERATION";
        case 0x503:
            return "GL_STACK_OVERFLOW";
        case 0x504:
            return "GL_STACK_UNDERFLOW";
        case 0x505:
            return "GL_OUT_OF_MEMORY";
        default:
            return "Unknown error.";
    }
}

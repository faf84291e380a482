#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "core/RuntimeClass.h"
#include "core/UString.h"
#include "files/FileStream.h"
#include "files/FileSystem.h"

// The run's log file: one line per call, "\t%s" or, when time has passed since
// the line before, "+%lu\t%s" with the elapsed milliseconds. Lines are not
// flushed one by one; they reach the disk when the buffer fills, on the crash
// copy and when the logger is destroyed. A log that cannot be opened drops
// every line; that, and a crash copy that cannot be written, is told on
// standard error, since the log cannot tell it.
class Logger {
public:
    using TickSource = uint32_t (*)();

    // Opens (empties) the log file and writes the three header lines. The tick
    // source is the platform's millisecond counter unless a test supplies one.
    explicit Logger(TickSource ticks = getTicks);
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;
    static RuntimeClass classInfo;
    virtual RuntimeClass* getClass() const { return &classInfo; }
    virtual ~Logger();

    // The log file: the data folder for non-user files + product id + ".log".
    static UString fileName();

    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Closes the log and copies it to the crash-log path. Every later line is
    // dropped. Runs on whichever thread hit the fatal error.
    void copyForCrash();

private:
    void writeLine(const UString& text);

    UString _path;
    std::unique_ptr<FileStream> _stream;
    uint32_t _previousTick = 0;
    bool _bWroteLine = false;
    TickSource _ticks;
    // The fatal-error report may write from the audio thread while the main
    // thread logs.
    std::mutex _mutex;
};

// Logs "name(): message" through the engine's log, the form every component
// uses; nothing happens before the log exists or after it is gone.
void logComponent(const char* name, const UString& message);

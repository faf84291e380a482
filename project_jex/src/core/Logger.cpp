/*
 * Writes elapsed-time-stamped lines to a file through one stream pointer; while it is null, lines
 * are dropped. The constructor sends its header through the same path as later lines, and a failed
 * open or the crash copy clears the pointer. One mutex guards the stream and the tick state across
 * threads.
 */
#include "core/Logger.h"

#include "core/CrashFiles.h"
#include "core/GameInfo.h"
#include "core/Jex.h"
#include "core/TimeValue.h"

JEX_REGISTER_CLASS_BY_NAME(Logger, "Logger", Logger, Creation::NONE);

Logger::Logger(TickSource ticks) : _path(fileName()), _ticks(ticks) {
    _stream = std::make_unique<FileStream>(_path, FileStream::MODE_WRITE);
    if (!_stream->bOk) {
        reportFileProblem("write the log", _path, _stream->openError);
        _stream.reset();
    }
    log("Application: %s version %s", GAME_NAME, GAME_VERSION);
    log("Log file: %s", _path.c_str());
    log("Log date: %s UTC", TimeValue::now().toText().c_str());
}

Logger::~Logger() = default;

UString Logger::fileName() {
    return dataFolderPath(false) + GAME_NAME ".log";
}

void Logger::log(const char* format, ...) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_stream) return;
    UString text;
    va_list args;
    va_start(args, format);
    vformatString(text, format, args);
    va_end(args);
    writeLine(text);
}

// The caller holds the mutex and has checked that the stream exists.
void Logger::writeLine(const UString& text) {
    // After a line at tick 1000, one at 1250 starts with "+250" and a tab; another at 1000, like
    // the very first line, gets the tab alone.
    const uint32_t now = _ticks();
    // Unsigned difference: the counter wraps after 49 days.
    const UString prefix =
        _bWroteLine && now != _previousTick
            ? formatString("+%lu\t", static_cast<unsigned long>(now - _previousTick))
            : UString("\t");
    // Prefix and text go out separately so that a text near the formatting
    // limit is not cut by the prefix.
    _stream->write(prefix.data(), prefix.length());
    _stream->writeLine(text);
    _previousTick = now;
    _bWroteLine = true;
}

void Logger::copyForCrash() {
    std::lock_guard<std::mutex> lock(_mutex);
    // The copy below reads the file by path, so buffered lines must be written out first.
    if (_stream) _stream->flush();
    _stream.reset();
    const UString crashLog = getCrashLogPath();
    int error = 0;
    if (!copyFile(_path, crashLog, &error))
        reportFileProblem("write the crash log", crashLog, error);
}

void logComponent(const char* name, const UString& message) {
    if (JEX && JEX->_logger) JEX->_logger->log("%s(): %s", name, message.c_str());
}

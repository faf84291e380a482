#pragma once

// SIGTERM and SIGINT, held back from their default actions (which a process
// 1 would not take at all) and read from a descriptor instead, so that a
// server waits for them beside its sockets and stops cleanly, with a line
// in its log, whoever stops it: a service manager, a container, Ctrl-C.
// Made once, before the server's loop.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Readable once a stop signal has come.
    int fd() const { return _fd; }
    // The name of the signal that came ("SIGTERM"), once fd() is readable.
    const char* take();

private:
    const int _fd;
};

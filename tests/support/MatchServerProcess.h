#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

// The project's matchmaking server, zrk-matchd, run on 127.0.0.1 at a free
// port for one test, its standard output in a log file. Stopped at
// destruction.
class MatchServerProcess {
public:
    // Heartbeat interval and forget time in seconds, as the server takes them,
    // how many registrants it keeps and how many of them from one address
    // (0: its own defaults).
    MatchServerProcess(const std::filesystem::path& folder, double interval, double forget,
                       int capacity = 0, int perAddress = 0);
    ~MatchServerProcess();
    MatchServerProcess(const MatchServerProcess&) = delete;
    MatchServerProcess& operator=(const MatchServerProcess&) = delete;

    // Whether it came up and said so in its log.
    bool isListening() const { return _bListening; }
    int port() const { return _port; }
    std::string log() const;

private:
    std::filesystem::path _log;
    pid_t _pid = -1;
    int _port = 0;
    bool _bListening = false;
};

#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

// The project's web server, tools/zrk-webd, on a free port of 127.0.0.1 with
// a store folder of its own; stopped and its folder removed at destruction.
// The network test answers the matchmaking address, or the reply of the
// given kind ("text", "missing", "noheader", "huge", "control").
class WebServerProcess {
public:
    static constexpr const char* MATCHMAKER = "127.0.0.1:23010";

    explicit WebServerProcess(const std::string& netTestKind = "address");
    ~WebServerProcess();
    WebServerProcess(const WebServerProcess&) = delete;
    WebServerProcess& operator=(const WebServerProcess&) = delete;

    // False when the server did not start listening in time.
    bool isListening() const { return _bListening; }
    // "127.0.0.1:port", as the program's web-server setting takes it.
    std::string host() const { return "127.0.0.1:" + std::to_string(_port); }
    // The server's lines, one per request.
    std::string log() const;

private:
    bool waitUntilListening() const;

    std::filesystem::path _folder;
    int _port = 0;
    pid_t _pid = -1;
    bool _bListening = false;
};

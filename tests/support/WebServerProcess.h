#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The project's web server, zrk-webd, run on 127.0.0.1 with a free port and a
// fresh store folder; its standard output goes to a log file beside the
// store. Stopped and its folder removed at destruction.
class WebServerProcess {
public:
    // Starts the server and waits until it answers; running() says whether it did.
    explicit WebServerProcess(const std::string& matchmaker = "10.1.2.3:23010");
    ~WebServerProcess();
    WebServerProcess(const WebServerProcess&) = delete;
    WebServerProcess& operator=(const WebServerProcess&) = delete;

    bool running() const { return _bRunning; }
    int port() const { return _port; }
    // "127.0.0.1:<port>", as the program's web-server setting takes it.
    std::string host() const;
    std::string url(const char* path) const { return host() + path; }
    // The folder of the store and the log.
    const std::string& folder() const { return _folder; }
    const std::string& store() const { return _store; }
    std::string log() const;

    // The folders the server stored for one page ("crashreport"), oldest first.
    std::vector<std::string> uploads(const std::string& page) const;
    // One stored part's bytes; "parts.txt" lists the field and file names.
    static std::string readPart(const std::string& upload, const std::string& part);

private:
    pid_t _pid = 0;
    int _port = 0;
    bool _bRunning = false;
    std::string _folder;
    std::string _store;
};

#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// The project's web server, zrk-webd, run on 127.0.0.1 with a free port and a
// fresh store folder; its standard output goes to a log file beside the
// store. Stopped and its folder removed at destruction.
// The network test answers MATCHMAKER, or the reply of the given kind
// ("text", "missing", "noheader", "huge", "control").
class WebServerProcess {
public:
    static constexpr const char* MATCHMAKER = "127.0.0.1:23010";
    // Names another build's program to run in the place of this build's, so
    // that the tests can be played against an older server.
    static constexpr const char* PROGRAM_VARIABLE = "ZRK_WEBD";

    // The program the tests run: PROGRAM_VARIABLE's, else this build's.
    static std::string defaultProgram();

    // Starts the server and waits until it logs that it listens, without a
    // request of its own; isListening() says whether it did.
    // Its network test names the matchmaking server at matchmaker ("A.B.C.D:P");
    // options are added to its command line ({"--quota", "1"}).
    explicit WebServerProcess(const std::string& netTestKind = "address",
                              const std::string& matchmaker = MATCHMAKER,
                              const std::vector<std::string>& options = {},
                              const std::string& program = defaultProgram());
    ~WebServerProcess();
    WebServerProcess(const WebServerProcess&) = delete;
    WebServerProcess& operator=(const WebServerProcess&) = delete;

    // False when the server did not start listening in time.
    bool isListening() const { return _bListening; }
    int port() const { return _port; }
    pid_t pid() const { return _pid; }
    // A memory figure of the process in KiB ("VmRSS", "VmHWM"); -1 when
    // unknown.
    long memoryKiB(const std::string& field) const;
    // The connections the server holds: the sockets it has open but its
    // listener.
    size_t heldConnections() const;
    // "127.0.0.1:<port>", as the program's web-server setting takes it.
    std::string host() const;
    // The folder of the store and the log.
    const std::string& folder() const { return _folder; }
    const std::string& store() const { return _store; }
    // The server's lines, one per request.
    std::string log() const;

    // Sends the signal and waits for the server to end: its wait status (-1
    // when it had ended before).
    int stop(int signal);

    // The folders the server stored for one page ("crashreport"), oldest first.
    std::vector<std::string> uploads(const std::string& page) const;
    // One stored part's bytes; "parts.txt" lists the field and file names.
    static std::string readPart(const std::string& upload, const std::string& part);

private:
    bool waitUntilListening();

    pid_t _pid = 0;
    int _port = 0;
    bool _bListening = false;
    std::string _folder;
    std::string _store;
};

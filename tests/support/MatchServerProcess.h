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
    // and how many registrants it keeps (0: its default). The program is the
    // build's own unless another is given, or named in the environment's
    // ZRK_MATCHD_PROGRAM (an older build's, to compare); the build's own
    // takes its clock's skips from the test.
    MatchServerProcess(const std::filesystem::path& folder, double interval, double forget,
                       int capacity = 0, const std::string& program = std::string());
    ~MatchServerProcess();
    MatchServerProcess(const MatchServerProcess&) = delete;
    MatchServerProcess& operator=(const MatchServerProcess&) = delete;

    // Whether it came up and said so in its log.
    bool isListening() const { return _bListening; }
    // Moves the server's clock on by the seconds and waits until it has;
    // false for a program that cannot (an older build).
    bool skipClock(double seconds);
    int port() const { return _port; }
    pid_t pid() const { return _pid; }
    // Its log, without the lines of the skips it took.
    std::string log() const;

private:
    enum class Start { LISTENING, PORT_TAKEN, FAILED };
    // Starts the program on a free port and waits until it listens or stops.
    Start start(double interval, double forget, int capacity, const std::string& otherProgram);

    std::filesystem::path _log;
    pid_t _pid = -1;
    int _port = 0;
    bool _bListening = false;
    // Where the clock's skips are written; -1 when it takes none.
    int _clock = -1;
    int _skips = 0;
    // The skips its log names, read up to there.
    int _skipsTaken = 0;
    size_t _skipsReadTo = 0;
};

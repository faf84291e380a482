// zrk-matchd: the project's own UDP matchmaking server, the one the game's
// internet sessions register with.
//
//   zrk-matchd --port PORT [--bind A.B.C.D] [--interval SECONDS] [--forget SECONDS]
//              [--capacity COUNT] [--test-clock]
//   zrk-matchd --help
//
// It speaks the game's matchmaking datagrams and nothing else, by the rules of
// the Matchmaker (matchd/Matchmaker.h): it registers heartbeats, pairs
// waiting registrants, forgets those that leave or fall silent, and keeps at
// most the capacity of registrants (4096), shared between networks once it
// is full (shares/AddressShares.h).
// Every event is one line on standard output, held to a bounded rate for
// each sender, in a log bounded as a whole (serverbase/ServerLog.h); its
// first line says what sessions are told. A command line that cannot work,
// alone or together, is refused with the reason, and status 2. It listens on
// 0.0.0.0 unless told otherwise; tests bind it to 127.0.0.1. SIGTERM or
// SIGINT stops it. With --test-clock, a test moves its clock on: each line
// of standard input is a number of seconds that pass at once, so that a game
// that runs for an hour plays in a moment.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "AddressText.h"
#include "CommandLine.h"
#include "LogClock.h"
#include "Matchmaker.h"
#include "ServerLog.h"
#include "StopSignals.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "net/NetAddress.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int POLL_MS = 100;
constexpr int MAX_DATAGRAM = 2048;
// Datagrams read in one call.
constexpr int BATCH = 64;
// The socket's receive buffer is asked to hold a burst of registrations as
// large as the capacity: the kernel drops what it cannot hold before the
// server reads it. The kernel counts each datagram with its bookkeeping
// (about 800 bytes for a registration on loopback, more from some network
// cards) and grants twice what is asked, up to twice its limit
// net.core.rmem_max.
constexpr long RECEIVE_BYTES_PER_REGISTRANT = 1024;
// The most registrants it keeps: a burst of registrations as large takes
// the largest receive buffer a socket can ask for (2 GiB).
constexpr uint64_t MOST_CAPACITY = uint64_t(INT_MAX / RECEIVE_BYTES_PER_REGISTRANT);
// A player waits in its place for its partner, which needs one of its own.
constexpr uint64_t LEAST_CAPACITY = 2;

struct Options {
    int port = 0;
    uint32_t bind = INADDR_ANY;
    Matchmaker::Settings matchmaker;
    bool bTestClock = false;
};

// Seconds since the server started, and those a test has skipped.
double skipped = 0.0;

double now() {
    static const Clock::time_point start = Clock::now();
    return skipped + std::chrono::duration<double>(Clock::now() - start).count();
}

// The server's clock as its log reads it: a test's skips move the stamps on
// too.
class ServerClock : public LogClock {
public:
    double seconds() const override { return now(); }
    std::chrono::system_clock::time_point utc() const override {
        return std::chrono::system_clock::now() +
               std::chrono::duration_cast<std::chrono::system_clock::duration>(
                   std::chrono::duration<double>(skipped));
    }
};

// "22.5", "3", "0.95": seconds as the command line and the log give them.
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    std::string out = text;
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
    return out;
}

// A waiting player keeps its place by a heartbeat each interval it is told,
// timed from the registered reply across the round trip of a slow link, and
// one of them may be lost: the forget time must be longer than the server's
// interval and than the latest heartbeat after one lost. A player must show
// that it reads, by two intervals and a round trip at most, while the server
// still remembers the failed matches that decide whom it is paired with.
bool checkTogether(CommandLine& line, const Matchmaker::Settings& settings) {
    const std::string interval = secondsText(settings.interval);
    const std::string forget = secondsText(settings.forget);
    if (settings.interval > MatchRules::MOST_SERVER_INTERVAL) {
        return line.refuse("--interval " + interval + " is above " +
                           secondsText(MatchRules::MOST_SERVER_INTERVAL) +
                           ": a player would take longer to show that it reads than the server "
                           "remembers failed matches");
    }
    if (settings.interval >= settings.forget) {
        return line.refuse("--interval " + interval + " is not below --forget " + forget +
                           ": a waiting player would be forgotten before its heartbeat came");
    }
    const double longest = MatchRules::intervalsTo(false, settings.interval);
    const double latest = MatchRules::overdueAfter(0.0, 2.0 * longest, false);
    if (latest >= settings.forget) {
        return line.refuse("--forget " + forget + " is too short for --interval " + interval +
                           ": a player told to send a heartbeat every " + secondsText(longest) +
                           " s, one of them lost, sends the next " + secondsText(2.0 * longest) +
                           " s after its last, and up to " + secondsText(latest - 2.0 * longest) +
                           " s later over a slow link");
    }
    return true;
}

bool readOptions(CommandLine& line, Options& options) {
    Matchmaker::Settings& settings = options.matchmaker;
    uint64_t port = 0;
    uint64_t capacity = uint64_t(settings.capacity);
    if (!line.require("--port") || !line.readWhole("--port", 1, 65535, port) ||
        !line.readListenAddress("--bind", options.bind) ||
        !line.readSeconds("--interval", settings.interval) ||
        !line.readSeconds("--forget", settings.forget) ||
        !line.readWhole("--capacity", LEAST_CAPACITY, MOST_CAPACITY, capacity)) {
        return false;
    }
    options.port = int(port);
    settings.capacity = int(capacity);
    options.bTestClock = line.has("--test-clock");
    return checkTogether(line, settings);
}

void printUsage(FILE* to, const char* program) {
    const Matchmaker::Settings defaults;
    std::fprintf(to,
                 "usage: %s --port PORT [--bind A.B.C.D] [--interval SECONDS] [--forget SECONDS]\n"
                 "       [--capacity COUNT] [--test-clock]\n"
                 "  --port PORT          the UDP port to listen on\n"
                 "  --bind A.B.C.D       the address to listen on (0.0.0.0: all of them)\n"
                 "  --interval SECONDS   the most seconds between a player's heartbeats (%.0f);\n"
                 "                       each player is told an interval of its own below it\n"
                 "  --forget SECONDS     a player silent this long is forgotten (%.0f); longer\n"
                 "                       than the interval, and than a heartbeat may be late\n"
                 "  --capacity COUNT     players kept at most (%d, at most %llu); once it is\n"
                 "                       full, a newcomer takes the place of a player of the\n"
                 "                       network that holds the most, when that holds more than\n"
                 "                       its own (/16 networks first, then their /24s, then\n"
                 "                       their addresses)\n"
                 "  --test-clock         for tests: each line of standard input is a number of\n"
                 "                       seconds by which the server's clock moves on at once\n"
                 "SIGTERM or SIGINT stops it.\n",
                 program, defaults.interval, defaults.forget, defaults.capacity,
                 static_cast<unsigned long long>(MOST_CAPACITY));
}

int receiveBufferWanted(const Options& options) {
    return int(
        std::min(long(options.matchmaker.capacity) * RECEIVE_BYTES_PER_REGISTRANT, long(INT_MAX)));
}

int receiveBufferGranted(int fd) {
    int granted = 0;
    socklen_t length = sizeof granted;
    getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &length);
    return granted;
}

// Sends the matchmaker's replies over the server's socket and logs its
// events.
class SocketOutput : public MatchmakerOutput {
public:
    SocketOutput(int socket, ServerLog& log) : _socket(socket), _log(log) {}

    void send(const Packet& datagram, const NetAddress& to) override {
        if (sendto(_socket, datagram.data(), size_t(datagram.getLength()), 0, to.getSockAddr(),
                   NetAddress::sizeofSockAddr) < 0) {
            _log.event("send to %s failed: %s", to.toString().c_str(), std::strerror(errno));
        }
    }

    void log(const char* line) override { _log.event("%s", line); }
    void refused(const char* kind) override { _log.refused(kind); }
    void judged(const char* kind) override { _log.outcome(kind); }

private:
    int _socket;
    ServerLog& _log;
};

// Reads the datagrams waiting at the socket, a batch in one call: under a
// flood the calls rather than the rules take the server's time.
class DatagramBatch {
public:
    explicit DatagramBatch(int socket) : _socket(socket) {
        for (int i = 0; i < BATCH; ++i) {
            _parts[i] = {_bytes[i], MAX_DATAGRAM};
            msghdr& header = _headers[i].msg_hdr;
            header.msg_name = _senders[i].getSockAddr();
            header.msg_iov = &_parts[i];
            header.msg_iovlen = 1;
        }
    }

    // The headers point into its own buffers.
    DatagramBatch(const DatagramBatch&) = delete;
    DatagramBatch& operator=(const DatagramBatch&) = delete;

    // The count of datagrams read, none when nothing waits.
    int receive() {
        for (mmsghdr& header : _headers) header.msg_hdr.msg_namelen = NetAddress::sizeofSockAddr;
        return std::max(recvmmsg(_socket, _headers, BATCH, MSG_DONTWAIT, nullptr), 0);
    }

    // The datagram read i-th, ready to read, with its sender.
    void take(int i, Packet& datagram) const {
        datagram.receiveInto([&](uint8_t* buffer, int capacity) {
            const int length = std::min(int(_headers[i].msg_len), capacity);
            std::memcpy(buffer, _bytes[i], size_t(length));
            return length;
        });
        datagram.address = _senders[i];
    }

private:
    int _socket;
    uint8_t _bytes[BATCH][MAX_DATAGRAM];
    NetAddress _senders[BATCH];
    iovec _parts[BATCH];
    mmsghdr _headers[BATCH] = {};
};

int openSocket(const Options& options) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Best effort: the kernel holds the buffer to its limit, which the log
    // then shows.
    const int wanted = receiveBufferWanted(options);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(options.port));
    address.sin_addr.s_addr = htonl(options.bind);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads the skips a test wrote: each whole line moves the clock on, and the
// matchmaker sees the time pass before the next datagram. The test waits
// for the line of each skip, which the log always writes.
class ClockSkips {
public:
    // False once standard input is closed.
    bool read(Matchmaker& matchmaker, ServerLog& log) {
        char bytes[256];
        const ssize_t count = ::read(0, bytes, sizeof bytes);
        if (count <= 0) return false;
        _pending.append(bytes, size_t(count));
        for (size_t end = _pending.find('\n'); end != std::string::npos;
             end = _pending.find('\n')) {
            const double seconds = std::atof(_pending.substr(0, end).c_str());
            _pending.erase(0, end + 1);
            if (seconds > 0.0) skipped += seconds;
            matchmaker.advance(now());
            log.essential("clock moved on by %.3f s", seconds);
        }
        return true;
    }

private:
    std::string _pending;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        printUsage(stdout, argv[0]);
        return 0;
    }
    CommandLine line(argc, argv, {"--port", "--bind", "--interval", "--forget", "--capacity"},
                     {"--test-clock"});
    Options options;
    if (!readOptions(line, options)) {
        std::fprintf(stderr, "zrk-matchd: %s\n", line.fault().c_str());
        printUsage(stderr, argv[0]);
        return CommandLine::REFUSED_STATUS;
    }
    StopSignals stops;
    ServerClock clock;
    ServerLog log(stdout, clock);
    // The registrants' intervals are drawn from a secret of this run's own:
    // nobody else can tell what each is told.
    std::random_device randomness;
    options.matchmaker.secret = uint64_t(randomness()) << 32 | randomness();
    const std::string host = dottedIpv4(options.bind);
    const int fd = openSocket(options);
    if (fd < 0) {
        const std::string why = "cannot bind " + host + ":" + std::to_string(options.port) + ": " +
                                std::strerror(errno);
        log.essential("zrk-matchd cannot start: %s", why.c_str());
        std::fprintf(stderr, "zrk-matchd: %s\n", why.c_str());
        return 1;
    }
    // Packets are engine objects.
    static Jex jex;
    JEX = &jex;
    const Matchmaker::Settings& settings = options.matchmaker;
    const double interval = settings.interval;
    const int granted = receiveBufferGranted(fd);
    log.essential(
        "zrk-matchd listening on %s:%d; sessions are told to send a heartbeat every %s to %s s "
        "(%s to %s s while guesses win matches), are paired once they keep it, and are forgotten "
        "after %s s of silence; %d players at most; receive buffer %d bytes",
        host.c_str(), options.port, secondsText(MatchRules::intervalsFrom(true, interval)).c_str(),
        secondsText(MatchRules::intervalsTo(true, interval)).c_str(),
        secondsText(MatchRules::intervalsFrom(false, interval)).c_str(),
        secondsText(MatchRules::intervalsTo(false, interval)).c_str(),
        secondsText(settings.forget).c_str(), settings.capacity, granted);
    if (granted < 2L * receiveBufferWanted(options)) {
        log.essential(
            "the receive buffer holds a smaller burst of registrations than the capacity: "
            "raise net.core.rmem_max to %d",
            receiveBufferWanted(options));
    }
    SocketOutput output(fd, log);
    Matchmaker matchmaker(settings, output);
    Packet datagram(Packet::NETWORK, MAX_DATAGRAM);
    DatagramBatch batch(fd);
    ClockSkips skips;
    pollfd waits[3] = {{fd, POLLIN, 0}, {stops.fd(), POLLIN, 0}, {0, POLLIN, 0}};
    int watched = options.bTestClock ? 3 : 2;
    for (;;) {
        if (poll(waits, nfds_t(watched), POLL_MS) > 0) {
            if (waits[1].revents & POLLIN) break;
            // The datagrams that came before a skip are read at the time
            // they came.
            if (waits[0].revents & POLLIN) {
                const int count = batch.receive();
                for (int i = 0; i < count; ++i) {
                    batch.take(i, datagram);
                    matchmaker.receive(datagram, now());
                }
            }
            if (watched == 3 && (waits[2].revents & (POLLIN | POLLHUP)) &&
                !skips.read(matchmaker, log)) {
                watched = 2;
            }
        }
        matchmaker.advance(now());
        log.tick();
    }
    const char* signal = stops.take();
    log.summarise();
    log.essential("Stopping on %s: %zu players forgotten", signal, matchmaker.registrantCount());
    close(fd);
    return 0;
}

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
// each sender. It listens on 0.0.0.0 unless told otherwise; tests bind it to
// 127.0.0.1. With --test-clock, a test moves its clock on: each line of
// standard input is a number of seconds that pass at once, so that a game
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
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "Matchmaker.h"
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

struct Options {
    int port = 0;
    std::string bind = "0.0.0.0";
    Matchmaker::Settings matchmaker;
    bool bTestClock = false;
};

// Seconds since the server started, and those a test has skipped.
double skipped = 0.0;

double now() {
    static const Clock::time_point start = Clock::now();
    return skipped + std::chrono::duration<double>(Clock::now() - start).count();
}

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool parseOptions(int argc, char** argv, Options& options) {
    Matchmaker::Settings& settings = options.matchmaker;
    for (int i = 1; i < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--test-clock") {
            options.bTestClock = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[i + 1];
        if (key == "--port") {
            options.port = std::atoi(value);
        } else if (key == "--bind") {
            options.bind = value;
        } else if (key == "--interval") {
            settings.interval = std::atof(value);
        } else if (key == "--forget") {
            settings.forget = std::atof(value);
        } else if (key == "--capacity") {
            settings.capacity = std::atoi(value);
        } else {
            return false;
        }
    }
    return options.port > 0 && options.port < 65536 && settings.interval > 0.0 &&
           settings.forget > 0.0 && settings.capacity > 0;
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
                 "  --forget SECONDS     a player silent this long is forgotten (%.0f)\n"
                 "  --capacity COUNT     players kept at most (%d); once it is full, a newcomer\n"
                 "                       takes the place of a player of the network that holds\n"
                 "                       the most, when that holds more than its own (/16\n"
                 "                       networks first, then their /24s, then their addresses)\n"
                 "  --test-clock         for tests: each line of standard input is a number of\n"
                 "                       seconds by which the server's clock moves on at once\n",
                 program, defaults.interval, defaults.forget, defaults.capacity);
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

// Sends the matchmaker's replies over the server's socket and prints its
// events.
class SocketOutput : public MatchmakerOutput {
public:
    explicit SocketOutput(int socket) : _socket(socket) {}

    void send(const Packet& datagram, const NetAddress& to) override {
        if (sendto(_socket, datagram.data(), size_t(datagram.getLength()), 0, to.getSockAddr(),
                   NetAddress::sizeofSockAddr) < 0) {
            logLine("send to %s failed: %s", to.toString().c_str(), std::strerror(errno));
        }
    }

    void log(const char* line) override { logLine("%s", line); }

private:
    int _socket;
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
    if (inet_pton(AF_INET, options.bind.c_str(), &address.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads the skips a test wrote: each whole line moves the clock on, and the
// matchmaker sees the time pass before the next datagram.
class ClockSkips {
public:
    // False once standard input is closed.
    bool read(Matchmaker& matchmaker) {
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
            logLine("clock moved on by %.3f s", seconds);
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
    Options options;
    if (!parseOptions(argc, argv, options)) {
        printUsage(stderr, argv[0]);
        return 2;
    }
    // The registrants' intervals are drawn from a secret of this run's own:
    // nobody else can tell what each is told.
    std::random_device randomness;
    options.matchmaker.secret = uint64_t(randomness()) << 32 | randomness();
    const int fd = openSocket(options);
    if (fd < 0) {
        std::fprintf(stderr, "zrk-matchd: cannot bind %s:%d: %s\n", options.bind.c_str(),
                     options.port, std::strerror(errno));
        return 1;
    }
    // Packets are engine objects.
    static Jex jex;
    JEX = &jex;
    const int granted = receiveBufferGranted(fd);
    logLine("zrk-matchd listening on %s:%d, heartbeat interval %.1f s, receive buffer %d bytes",
            options.bind.c_str(), options.port, options.matchmaker.interval, granted);
    if (granted < 2L * receiveBufferWanted(options)) {
        logLine(
            "the receive buffer holds a smaller burst of registrations than the capacity: "
            "raise net.core.rmem_max to %d",
            receiveBufferWanted(options));
    }
    SocketOutput output(fd);
    Matchmaker matchmaker(options.matchmaker, output);
    Packet datagram(Packet::NETWORK, MAX_DATAGRAM);
    DatagramBatch batch(fd);
    ClockSkips skips;
    pollfd waits[2] = {{fd, POLLIN, 0}, {0, POLLIN, 0}};
    int watched = options.bTestClock ? 2 : 1;
    for (;;) {
        if (poll(waits, nfds_t(watched), POLL_MS) > 0) {
            // The datagrams that came before a skip are read at the time
            // they came.
            if (waits[0].revents & POLLIN) {
                const int count = batch.receive();
                for (int i = 0; i < count; ++i) {
                    batch.take(i, datagram);
                    matchmaker.receive(datagram, now());
                }
            }
            if (watched == 2 && (waits[1].revents & (POLLIN | POLLHUP)) &&
                !skips.read(matchmaker)) {
                watched = 1;
            }
        }
        matchmaker.advance(now());
    }
}

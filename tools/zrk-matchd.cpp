// zrk-matchd: the project's own UDP matchmaking server, standing in for the
// one the game's internet sessions register with.
//
//   zrk-matchd --port PORT [--bind A.B.C.D] [--interval SECONDS] [--forget SECONDS]
//              [--capacity COUNT]
//
// It speaks the game's matchmaking datagrams and nothing else, by the rules of
// the Matchmaker (matchd/Matchmaker.h): it registers heartbeats, pairs
// waiting registrants, forgets those that leave or fall silent, and keeps at
// most the capacity of registrants (4096).
// Every event is one line on standard output. It listens on 0.0.0.0 unless
// told otherwise; tests bind it to 127.0.0.1.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Matchmaker.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "net/NetAddress.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int POLL_MS = 100;
constexpr int MAX_DATAGRAM = 2048;

struct Options {
    int port = 0;
    std::string bind = "0.0.0.0";
    Matchmaker::Settings matchmaker;
};

double now() {
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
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
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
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
           settings.forget > 0.0 && settings.capacity > 0 && argc % 2 == 1;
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

int openSocket(const Options& options) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s --port PORT [--bind A.B.C.D] [--interval SECONDS] "
                     "[--forget SECONDS] [--capacity COUNT]\n",
                     argv[0]);
        return 2;
    }
    const int fd = openSocket(options);
    if (fd < 0) {
        std::fprintf(stderr, "zrk-matchd: cannot bind %s:%d: %s\n", options.bind.c_str(),
                     options.port, std::strerror(errno));
        return 1;
    }
    // Packets are engine objects.
    static Jex jex;
    JEX = &jex;
    logLine("zrk-matchd listening on %s:%d, heartbeat interval %.1f s", options.bind.c_str(),
            options.port, options.matchmaker.interval);
    SocketOutput output(fd);
    Matchmaker matchmaker(options.matchmaker, output);
    Packet datagram(Packet::NETWORK, MAX_DATAGRAM);
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, POLL_MS) > 0) {
            const bool bReceived = datagram.receiveInto([&](uint8_t* buffer, int capacity) {
                socklen_t length = NetAddress::sizeofSockAddr;
                return int(recvfrom(fd, buffer, size_t(capacity), 0, datagram.address.getSockAddr(),
                                    &length));
            });
            if (bReceived) matchmaker.receive(datagram, now());
        }
        matchmaker.forgetSilent(now());
    }
}

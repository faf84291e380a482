// zrk-matchd: the project's own UDP matchmaking server, standing in for the
// one the game's internet sessions register with.
//
//   zrk-matchd --port PORT [--bind A.B.C.D] [--interval SECONDS] [--forget SECONDS]
//              [--capacity COUNT]
//
// It speaks the game's matchmaking datagrams and nothing else:
// - a heartbeat that asks for a reply is answered "registered" with the
//   heartbeat interval (or "error" for another product);
// - waiting registrants are paired: friends games only with the same game
//   keyword, ordinary games only with ordinary games; a registrant that asked
//   to ignore ongoing games is never sent to another as a guest. A waiting
//   registrant goes first to a running host with room (one whose in-game
//   heartbeats report fewer players than it takes, counting the guests
//   already sent there that it has not yet reported), else to the earliest
//   other waiting registrant, who is told to host. Both partners get a match
//   naming the other's address as this server sees it;
// - registrants that leave, or send nothing for the forget time, are
//   forgotten;
// - it keeps at most the capacity of registrants (4096): anyone may send it
//   datagrams, so a newcomer beyond that is refused with an error until
//   others are forgotten.
// Every event is one line on standard output. It listens on 0.0.0.0 unless
// told otherwise; tests bind it to 127.0.0.1.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Jex.h"
#include "core/Packet.h"
#include "net/NetAddress.h"
#include "session/MasterServerMessage.h"

namespace {

using Clock = std::chrono::steady_clock;
using Message = MasterServerMessage;

constexpr int POLL_MS = 100;
constexpr int MAX_DATAGRAM = 2048;
// A matched guest waits 3 s before it connects and gives up 5 s later: a
// guest not reported by its host after this long is not coming.
constexpr double GUEST_JOIN_TIME = 15.0;

struct Options {
    int port = 0;
    std::string bind = "0.0.0.0";
    double interval = 30.0;
    double forget = 90.0;
    int capacity = 4096;
};

struct Registrant {
    NetAddress address;
    Message::Heartbeat heartbeat;
    double lastSeen = 0.0;
    // Registration order, for "the earliest other waiting registrant".
    long order = 0;
    // Waiting for a partner: registered, not matched, not hosting.
    bool bWaiting = true;
    // Its in-game heartbeats say it hosts a running game.
    bool bRunningHost = false;
    // When each guest on its way to it was sent there, oldest first. A guest
    // arrives when the host reports one more player.
    std::vector<double> guestsOnTheWay;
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
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--port") {
            options.port = std::atoi(value);
        } else if (key == "--bind") {
            options.bind = value;
        } else if (key == "--interval") {
            options.interval = std::atof(value);
        } else if (key == "--forget") {
            options.forget = std::atof(value);
        } else if (key == "--capacity") {
            options.capacity = std::atoi(value);
        } else {
            return false;
        }
    }
    return options.port > 0 && options.port < 65536 && options.interval > 0.0 &&
           options.forget > 0.0 && options.capacity > 0 && argc % 2 == 1;
}

class Matchmaker {
public:
    Matchmaker(int socket, const Options& options) : _socket(socket), _options(options) {}

    void receive(Packet& datagram) {
        int type = -1;
        const std::string from = datagram.address.toString().str();
        if (!Message::readRequestType(datagram, type)) {
            logLine("dropped %s: not a request", from.c_str());
            return;
        }
        if (type == Message::LEAVE) {
            if (forget(datagram.address)) logLine("leave %s", from.c_str());
            return;
        }
        Message::Heartbeat heartbeat;
        if (type != Message::HEARTBEAT || !Message::readHeartbeatFields(datagram, heartbeat)) {
            logLine("dropped %s: malformed request of type %d", from.c_str(), type);
            return;
        }
        onHeartbeat(datagram.address, heartbeat);
    }

    void forgetSilent() {
        const double limit = now() - _options.forget;
        for (size_t i = 0; i < _registrants.size();) {
            if (_registrants[i].lastSeen < limit) {
                logLine("forget %s: silent", _registrants[i].address.toString().c_str());
                _registrants.erase(_registrants.begin() + long(i));
            } else {
                ++i;
            }
        }
    }

private:
    void onHeartbeat(const NetAddress& from, const Message::Heartbeat& heartbeat) {
        const std::string name = from.toString().str();
        if (heartbeat.productId.find("ZRK") == UString::npos) {
            logLine("refuse %s: product '%s'", name.c_str(), heartbeat.productId.c_str());
            if (heartbeat.bReplyRequested) sendError(from, "Incompatible game.");
            return;
        }
        Registrant* registrant = find(from);
        if (!registrant && _registrants.size() >= size_t(_options.capacity)) {
            logLine("refuse %s: full", name.c_str());
            if (heartbeat.bReplyRequested) sendError(from, "The matchmaking server is full.");
            return;
        }
        if (!registrant) {
            _registrants.push_back(Registrant());
            registrant = &_registrants.back();
            registrant->address = from;
            registrant->order = _nextOrder++;
        }
        const int playersBefore =
            registrant->bRunningHost ? registrant->heartbeat.playersHere : heartbeat.playersHere;
        registrant->heartbeat = heartbeat;
        registrant->lastSeen = now();
        if (heartbeat.bInGame) {
            registrant->bRunningHost = true;
            registrant->bWaiting = false;
            guestsArrived(*registrant, heartbeat.playersHere - playersBefore);
            logLine("host %s: %d of %d players", name.c_str(), heartbeat.playersHere,
                    heartbeat.maxPlayers);
        } else if (heartbeat.bReplyRequested) {
            registrant->bRunningHost = false;
            registrant->bWaiting = !heartbeat.bDoNotMatch;
            sendRegistered(from);
            logLine("register %s: %s%s%s%s", name.c_str(),
                    heartbeat.bFriendsGame ? "friends game, keyword '" : "matched game",
                    heartbeat.bFriendsGame ? heartbeat.keyword.c_str() : "",
                    heartbeat.bFriendsGame ? "'" : "",
                    heartbeat.bDoNotMatch ? ", hosts at once" : "");
        }
        matchWaiting();
    }

    // Pairs waiting registrants until nobody can be paired.
    void matchWaiting() {
        for (bool bPaired = true; bPaired;) {
            bPaired = false;
            // The newest registrant is the guest: it goes to a running host,
            // else to the one that has waited longest.
            for (auto it = _registrants.rbegin(); it != _registrants.rend(); ++it) {
                Registrant& guest = *it;
                if (!guest.bWaiting) continue;
                if (Registrant* host = runningHostFor(guest)) {
                    host->guestsOnTheWay.push_back(now());
                    pair(*host, guest);
                    bPaired = true;
                    break;
                }
                if (Registrant* host = earliestPartnerFor(guest)) {
                    host->bWaiting = false;
                    pair(*host, guest);
                    bPaired = true;
                    break;
                }
            }
        }
    }

    static bool sameGame(const Registrant& a, const Registrant& b) {
        if (a.heartbeat.bFriendsGame != b.heartbeat.bFriendsGame) return false;
        if (a.heartbeat.productId != b.heartbeat.productId) return false;
        return !a.heartbeat.bFriendsGame || a.heartbeat.keyword == b.heartbeat.keyword;
    }

    Registrant* runningHostFor(const Registrant& guest) {
        for (Registrant& host : _registrants) {
            if (!host.bRunningHost || &host == &guest || !sameGame(host, guest)) continue;
            const int coming = guestsComing(host);
            if (host.heartbeat.playersHere + coming < host.heartbeat.maxPlayers) return &host;
        }
        return nullptr;
    }

    static void guestsArrived(Registrant& host, int count) {
        auto& onTheWay = host.guestsOnTheWay;
        const size_t arrived = std::min(onTheWay.size(), size_t(std::max(count, 0)));
        onTheWay.erase(onTheWay.begin(), onTheWay.begin() + long(arrived));
    }

    // Guests still on their way; the late ones are dropped.
    static int guestsComing(Registrant& host) {
        auto& onTheWay = host.guestsOnTheWay;
        const double limit = now() - GUEST_JOIN_TIME;
        onTheWay.erase(std::remove_if(onTheWay.begin(), onTheWay.end(),
                                      [limit](double sent) { return sent < limit; }),
                       onTheWay.end());
        return int(onTheWay.size());
    }

    Registrant* earliestPartnerFor(const Registrant& guest) {
        Registrant* earliest = nullptr;
        for (Registrant& other : _registrants) {
            if (!other.bWaiting || &other == &guest || !sameGame(other, guest)) continue;
            if (!earliest || other.order < earliest->order) earliest = &other;
        }
        return earliest;
    }

    void pair(Registrant& host, Registrant& guest) {
        guest.bWaiting = false;
        sendMatch(host.address, true, guest);
        sendMatch(guest.address, false, host);
        logLine("match %s hosts %s", host.address.toString().c_str(),
                guest.address.toString().c_str());
    }

    Registrant* find(const NetAddress& address) {
        for (Registrant& registrant : _registrants) {
            if (registrant.address.sameEndpoint(address)) return &registrant;
        }
        return nullptr;
    }

    bool forget(const NetAddress& address) {
        for (size_t i = 0; i < _registrants.size(); ++i) {
            if (_registrants[i].address.sameEndpoint(address)) {
                _registrants.erase(_registrants.begin() + long(i));
                return true;
            }
        }
        return false;
    }

    void sendRegistered(const NetAddress& to) {
        Packet datagram(Packet::NETWORK, MAX_DATAGRAM);
        Message::writeRegistered(datagram, _options.interval);
        send(datagram, to);
    }

    void sendError(const NetAddress& to, const char* text) {
        Packet datagram(Packet::NETWORK, MAX_DATAGRAM);
        Message::writeError(datagram, text);
        send(datagram, to);
    }

    void sendMatch(const NetAddress& to, bool bHostLocally, const Registrant& partner) {
        Packet datagram(Packet::NETWORK, MAX_DATAGRAM);
        Message::Match match;
        match.bHostLocally = bHostLocally;
        match.peer = partner.address;
        match.location = partner.heartbeat.location;
        Message::writeMatch(datagram, match);
        send(datagram, to);
    }

    void send(const Packet& datagram, const NetAddress& to) {
        if (sendto(_socket, datagram.data(), size_t(datagram.getLength()), 0, to.getSockAddr(),
                   NetAddress::sizeofSockAddr) < 0) {
            logLine("send to %s failed: %s", to.toString().c_str(), std::strerror(errno));
        }
    }

    int _socket;
    const Options& _options;
    std::vector<Registrant> _registrants;
    long _nextOrder = 0;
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
            options.port, options.interval);
    Matchmaker matchmaker(fd, options);
    Packet datagram(Packet::NETWORK, MAX_DATAGRAM);
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, POLL_MS) > 0) {
            const bool bReceived = datagram.receiveInto([&](uint8_t* buffer, int capacity) {
                socklen_t length = NetAddress::sizeofSockAddr;
                return int(recvfrom(fd, buffer, size_t(capacity), 0, datagram.address.getSockAddr(),
                                    &length));
            });
            if (bReceived) matchmaker.receive(datagram);
        }
        matchmaker.forgetSilent();
    }
}

// Plays a crowd of senders to one matchmaking server: the input is a list of
// operations, each an operation byte and a sender byte, which stand for:
// - operation % 3 == 1: a heartbeat, written with the game's own writer from
//   a flags byte (1 in game, 2 reply requested, 4 do not match, 8 friends
//   game, 16 this product, 32 keyword "alpha" rather than "beta", 64 another
//   edition of this product), the players here and the most players as
//   little-endian 32-bit integers, the search range and the version above
//   3.6 in tenths as bytes;
// - operation % 3 == 0: a raw datagram, a length byte and then its bytes;
// - operation % 3 == 2: a leave.
// Operation / 3 is the number of seconds that pass before it. Bytes missing
// at the end read as zero.
//
// The senders are 16 addresses of 16 ports each, so that one address can
// reach its share of the capacity.
//
// Whatever the datagrams, the server keeps no more registrants than its
// capacity, each reply reads cleanly as the reply of its kind, a match never
// names its own recipient, and the server sends exactly the replies of a
// plain model of its rules that keeps every registrant in one list and
// scans them all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Matchmaker.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "net/NetAddress.h"
#include "session/MasterServerMessage.h"

namespace {

using Message = MasterServerMessage;

// Packets are engine objects: the engine object, made once.
struct Engine {
    Engine() { JEX = &jex; }

    Jex jex;
};

// Small enough that a crowd of senders fills it, and a few ports of one
// address reach their share.
constexpr int CAPACITY = 16;
constexpr int PER_ADDRESS = 4;
// Few enough that the hosts of one address reach their bound.
constexpr int HOSTS_PER_ADDRESS = 2;
// The most players of a game.
constexpr int MOST_PLAYERS = 4;
constexpr double GUEST_JOIN_TIME = Matchmaker::GUEST_JOIN_TIME;
constexpr double GUEST_RETRY_TIME = Matchmaker::GUEST_RETRY_TIME;
constexpr double NO_SHOW_PROBATION = Matchmaker::NO_SHOW_PROBATION;

NetAddress senderAddress(uint8_t sender) {
    return NetAddress(0x7F000001u + uint32_t(sender >> 4), uint16_t(40000 + (sender & 15)));
}

// Reads the input front to back; past its end every byte is zero.
class Input {
public:
    Input(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    bool atEnd() const { return _at >= _size; }
    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    int32_t int32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= uint32_t(byte()) << (8 * i);
        return int32_t(value);
    }
    // Up to length bytes, fewer where the input ends.
    void bytes(Packet& datagram, int length) {
        const int available = int(std::min(size_t(length), _size - std::min(_at, _size)));
        if (available > 0) datagram.doBytes(const_cast<uint8_t*>(_data + _at), available);
        _at += size_t(available);
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

uint64_t endpoint(const NetAddress& address) {
    return uint64_t(address.getIP()) << 16 | address.getPort();
}

// A reply: its recipient and its bytes.
using Reply = std::pair<uint64_t, std::vector<uint8_t>>;

Reply replyOf(const Packet& datagram, const NetAddress& to) {
    return {endpoint(to),
            std::vector<uint8_t>(datagram.data(), datagram.data() + datagram.getLength())};
}

// Keeps every reply, and checks it as the game would read it.
class CheckedOutput : public MatchmakerOutput {
public:
    void send(const Packet& datagram, const NetAddress& to) override {
        replies.push_back(replyOf(datagram, to));
        Packet arrived(Packet::NETWORK, datagram.getLength());
        if (datagram.getLength() > 0) {
            arrived.doBytes(const_cast<uint8_t*>(datagram.data()), datagram.getLength());
        }
        arrived.rewindToRead();
        int type = -1;
        if (!Message::readReplyType(arrived, type)) __builtin_trap();
        UString text;
        double interval = 0.0;
        Message::Match match;
        switch (type) {
            case Message::ERROR_REPLY:
                if (!Message::readErrorFields(arrived, text)) __builtin_trap();
                break;
            case Message::REGISTERED:
                if (!Message::readRegisteredFields(arrived, interval)) __builtin_trap();
                break;
            case Message::MATCH:
                if (!Message::readMatchFields(arrived, match) || match.peer.sameEndpoint(to)) {
                    __builtin_trap();
                }
                break;
            default:
                __builtin_trap();
        }
    }

    void log(const char* line) override {}

    std::vector<Reply> replies;
};

// The matchmaker's rules kept plainly: every registrant in one list in the
// order of registration, every guest sent in one list, and each heartbeat
// scans them all; what has run out is dropped at every heartbeat and at every
// passing of time, and whether a host takes guests is worked out anew each
// time it is looked at.
class PlainMatchmaker {
public:
    PlainMatchmaker(const Matchmaker::Settings& settings) : _settings(settings) {}

    void receive(Packet& datagram, double now) {
        int type = -1;
        if (!Message::readRequestType(datagram, type)) return;
        if (type == Message::LEAVE) {
            forget(datagram.address);
            unremember(endpoint(datagram.address));
            return;
        }
        Message::Heartbeat heartbeat;
        if (type != Message::HEARTBEAT || !Message::readHeartbeatFields(datagram, heartbeat)) {
            return;
        }
        onHeartbeat(datagram.address, heartbeat, now);
    }

    void advance(double now) {
        const double limit = now - _settings.forget;
        std::vector<Registrant> silent;
        for (const Registrant& r : _registrants) {
            if (r.lastSeen < limit) silent.push_back(r);
        }
        std::sort(silent.begin(), silent.end(), [](const Registrant& a, const Registrant& b) {
            return a.lastHeard < b.lastHeard;
        });
        for (const Registrant& r : silent) {
            forget(r.address);
            if (r.bRunningHost) remember(endpoint(r.address));
        }
        expire(now);
        while (pairOne(now)) {
        }
    }

    size_t registrantCount() const { return _registrants.size(); }

    std::vector<Reply> replies;

private:
    struct Guest {
        double sent;
        bool bCounted = false;
        bool bLastPlace = false;
    };

    struct Registrant {
        NetAddress address;
        Message::Heartbeat heartbeat;
        double lastSeen = 0.0;
        // When it was last heard from, counted in heartbeats.
        long lastHeard = 0;
        bool bWaiting = true;
        bool bRunningHost = false;
        double probationEnd = -1.0;
        std::vector<Guest> guests;
        int fewest = 0;
        bool bAvoids = false;
        uint64_t avoid = 0;
        bool bAnswered = false;
        double lastAnswered = 0.0;
    };

    // A guest sent to a host.
    struct Sent {
        double time;
        uint64_t guest;
        uint64_t host;
    };

    void onHeartbeat(const NetAddress& from, const Message::Heartbeat& heartbeat, double now) {
        if (heartbeat.productId.find("ZRK") == UString::npos) {
            if (heartbeat.bReplyRequested) sendError(from, "Incompatible game.");
            return;
        }
        expire(now);
        Registrant* registrant = find(from);
        const bool bNewcomer = !registrant;
        if (bNewcomer) {
            const bool bRemembered = std::find(_remembered.begin(), _remembered.end(),
                                               endpoint(from)) != _remembered.end();
            if (!heartbeat.bReplyRequested && !(heartbeat.bInGame && bRemembered)) return;
            const char* refusal = nullptr;
            if (_registrants.size() >= size_t(_settings.capacity)) {
                refusal = "The matchmaking server is full.";
            } else if (countFrom(from.getIP()) >= _settings.perAddress) {
                refusal = "Too many players from your address.";
            } else if (heartbeat.bInGame && hostsOf(from.getIP()) >= _settings.hostsPerAddress) {
                refusal = "Too many games from your address.";
            }
            if (refusal) {
                if (heartbeat.bReplyRequested) sendError(from, refusal);
                return;
            }
            _registrants.emplace_back();
            registrant = &_registrants.back();
            registrant->address = from;
            unremember(endpoint(from));
        }
        Message::Heartbeat held = heartbeat;
        held.maxPlayers = std::min(held.maxPlayers, MOST_PLAYERS);
        held.playersHere =
            held.bInGame ? std::min(std::max(held.playersHere, 1), held.maxPlayers) : 0;
        registrant->lastSeen = now;
        registrant->lastHeard = ++_heard;
        if (held.bInGame) {
            const bool bNewHost = !registrant->bRunningHost;
            if (!bNewHost || hostsOf(from.getIP()) < _settings.hostsPerAddress) {
                int arrived = bNewHost ? 0 : held.playersHere - registrant->heartbeat.playersHere;
                for (Guest& guest : registrant->guests) {
                    if (arrived > 0 && !guest.bCounted) {
                        guest.bCounted = true;
                        --arrived;
                    }
                }
                registrant->fewest = std::min(registrant->fewest, held.playersHere);
                registrant->bRunningHost = true;
                registrant->bWaiting = false;
                registrant->heartbeat = held;
            }
        } else if (held.bReplyRequested) {
            registrant->bRunningHost = false;
            registrant->bWaiting = !held.bDoNotMatch;
            registrant->heartbeat = held;
            const auto last = std::find_if(_recent.rbegin(), _recent.rend(), [&](const Sent& s) {
                return s.guest == endpoint(from);
            });
            registrant->bAvoids = last != _recent.rend();
            if (registrant->bAvoids) registrant->avoid = last->host;
            if (!registrant->bAnswered || now - registrant->lastAnswered >= 1.0) {
                registrant->bAnswered = true;
                registrant->lastAnswered = now;
                Packet reply(Packet::NETWORK, 64);
                Message::writeRegistered(reply, _settings.interval);
                replies.push_back(replyOf(reply, from));
            }
        } else if (!registrant->bRunningHost) {
            registrant->heartbeat = held;
        }
        while (pairOne(now)) {
        }
    }

    // Guests whose join time is over, guests' retry times and probations.
    void expire(double now) {
        for (Registrant& r : _registrants) {
            bool bNoShow = false;
            while (!r.guests.empty() && r.guests.front().sent < now - GUEST_JOIN_TIME) {
                bNoShow |= !r.guests.front().bCounted && !r.guests.front().bLastPlace;
                r.guests.erase(r.guests.begin());
            }
            if (bNoShow) r.probationEnd = now + NO_SHOW_PROBATION;
        }
        _guestsToHosts.erase(
            std::remove_if(_guestsToHosts.begin(), _guestsToHosts.end(),
                           [&](const Sent& s) { return s.time < now - GUEST_JOIN_TIME; }),
            _guestsToHosts.end());
        _recent.erase(
            std::remove_if(_recent.begin(), _recent.end(),
                           [&](const Sent& s) { return s.time < now - GUEST_RETRY_TIME; }),
            _recent.end());
    }

    Registrant* find(const NetAddress& from) {
        for (Registrant& r : _registrants) {
            if (r.address.sameEndpoint(from)) return &r;
        }
        return nullptr;
    }

    int countFrom(uint32_t ip) const {
        return int(std::count_if(_registrants.begin(), _registrants.end(),
                                 [&](const Registrant& r) { return r.address.getIP() == ip; }));
    }

    int hostsOf(uint32_t ip) const {
        return int(std::count_if(
            _registrants.begin(), _registrants.end(),
            [&](const Registrant& r) { return r.bRunningHost && r.address.getIP() == ip; }));
    }

    static int room(const Registrant& host) {
        const Message::Heartbeat& h = host.heartbeat;
        int onTheWay = 0;
        for (const Guest& guest : host.guests) onTheWay += guest.bCounted ? 0 : 1;
        const int fewest = host.guests.empty() ? h.playersHere : host.fewest;
        return h.maxPlayers - std::max(h.playersHere + onTheWay, fewest + int(host.guests.size()));
    }

    bool takesGuests(const Registrant& host, double now) const {
        const uint32_t ip = host.address.getIP();
        const int guestsOfAddress =
            int(std::count_if(_guestsToHosts.begin(), _guestsToHosts.end(),
                              [&](const Sent& s) { return uint32_t(s.host >> 16) == ip; }));
        return host.bRunningHost && now >= host.probationEnd && room(host) > 0 &&
               guestsOfAddress < _settings.hostsPerAddress * (MOST_PLAYERS - 1);
    }

    static bool sameGame(const Registrant& a, const Registrant& b) {
        return a.heartbeat.bFriendsGame == b.heartbeat.bFriendsGame &&
               a.heartbeat.productId == b.heartbeat.productId &&
               (!a.heartbeat.bFriendsGame || a.heartbeat.keyword == b.heartbeat.keyword);
    }

    static bool mayGoTo(const Registrant& guest, const Registrant& host) {
        return &guest != &host && !(guest.bAvoids && guest.avoid == endpoint(host.address));
    }

    // The newest waiting registrant of a game is its guest: it goes to the
    // first running host of its game that takes guests, else to the
    // earliest other waiting one of its game; never to the one it avoids.
    // The newest guests go first.
    bool pairOne(double now) {
        for (auto guest = _registrants.rbegin(); guest != _registrants.rend(); ++guest) {
            if (!guest->bWaiting) continue;
            const bool bNewestOfGame = std::none_of(
                _registrants.rbegin(), guest,
                [&](const Registrant& r) { return r.bWaiting && sameGame(r, *guest); });
            if (!bNewestOfGame) continue;
            for (Registrant& host : _registrants) {
                if (!takesGuests(host, now) || !sameGame(host, *guest) || !mayGoTo(*guest, host)) {
                    continue;
                }
                Guest sent{now};
                sent.bLastPlace = room(host) == 1;
                if (host.guests.empty()) host.fewest = host.heartbeat.playersHere;
                host.guests.push_back(sent);
                _guestsToHosts.push_back({now, endpoint(guest->address), endpoint(host.address)});
                pair(host, *guest, now);
                return true;
            }
            for (Registrant& host : _registrants) {
                if (!host.bWaiting || !sameGame(host, *guest) || !mayGoTo(*guest, host)) continue;
                const uint64_t hostEndpoint = endpoint(host.address);
                const bool bSameAddress = host.address.getIP() == guest->address.getIP();
                host.bWaiting = false;
                pair(host, *guest, now);
                if (bSameAddress) {
                    forget(NetAddress(uint32_t(hostEndpoint >> 16), uint16_t(hostEndpoint)));
                    remember(hostEndpoint);
                }
                return true;
            }
        }
        return false;
    }

    // The guest is forgotten; so is a host of its address that was waiting,
    // by the caller.
    void pair(const Registrant& host, Registrant& guest, double now) {
        sendMatch(host.address, true, guest);
        sendMatch(guest.address, false, host);
        if (_recent.size() >= size_t(_settings.capacity)) _recent.erase(_recent.begin());
        _recent.push_back({now, endpoint(guest.address), endpoint(host.address)});
        forget(NetAddress(guest.address));
    }

    void sendMatch(const NetAddress& to, bool bHostLocally, const Registrant& partner) {
        Message::Match match;
        match.bHostLocally = bHostLocally;
        match.peer = partner.address;
        match.location = partner.heartbeat.location;
        Packet reply(Packet::NETWORK, 64);
        Message::writeMatch(reply, match);
        replies.push_back(replyOf(reply, to));
    }

    void sendError(const NetAddress& to, const char* text) {
        Packet reply(Packet::NETWORK, 256);
        Message::writeError(reply, text);
        replies.push_back(replyOf(reply, to));
    }

    void forget(const NetAddress& address) {
        _registrants.erase(
            std::remove_if(_registrants.begin(), _registrants.end(),
                           [&](const Registrant& r) { return r.address.sameEndpoint(address); }),
            _registrants.end());
    }

    void remember(uint64_t host) {
        _remembered.push_back(host);
        if (_remembered.size() > size_t(_settings.capacity)) _remembered.erase(_remembered.begin());
    }

    void unremember(uint64_t host) {
        _remembered.erase(std::remove(_remembered.begin(), _remembered.end(), host),
                          _remembered.end());
    }

    const Matchmaker::Settings _settings;
    std::vector<Registrant> _registrants;
    std::vector<uint64_t> _remembered;
    std::vector<Sent> _guestsToHosts;
    std::vector<Sent> _recent;
    long _heard = 0;
};

Message::Heartbeat heartbeatFrom(Input& input) {
    const uint8_t flags = input.byte();
    Message::Heartbeat h;
    h.bInGame = flags & 1;
    h.bReplyRequested = flags & 2;
    h.bDoNotMatch = flags & 4;
    h.bFriendsGame = flags & 8;
    h.productId = !(flags & 16) ? "OtherGame" : (flags & 64) ? "ZRKXmasdemoPlus" : "ZRKXmasdemo";
    h.keyword = (flags & 32) ? "alpha" : "beta";
    h.playersHere = input.int32();
    h.maxPlayers = input.int32();
    h.searchRange = input.byte();
    h.version = 3.6 + input.byte() / 10.0;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    Input input(data, size);
    CheckedOutput output;
    Matchmaker::Settings settings;
    settings.capacity = CAPACITY;
    settings.perAddress = PER_ADDRESS;
    settings.hostsPerAddress = HOSTS_PER_ADDRESS;
    Matchmaker matchmaker(settings, output);
    PlainMatchmaker model(settings);
    Packet written(Packet::NETWORK, 512);
    Packet datagram(Packet::NETWORK, 512);
    double now = 0.0;
    while (!input.atEnd()) {
        const uint8_t operation = input.byte();
        const uint8_t sender = input.byte();
        now += operation / 3;
        written.rewindToWrite();
        switch (operation % 3) {
            case 0:
                input.bytes(written, input.byte());
                break;
            case 1:
                Message::writeHeartbeat(written, heartbeatFrom(input));
                break;
            default:
                Message::writeLeave(written);
        }
        // The same datagram comes to the matchmaker and to its model.
        const auto arrive = [&]() -> Packet& {
            datagram.rewindToWrite();
            if (written.getLength() > 0) {
                datagram.doBytes(const_cast<uint8_t*>(written.data()), written.getLength());
            }
            datagram.rewindToRead();
            datagram.address = senderAddress(sender);
            return datagram;
        };
        matchmaker.receive(arrive(), now);
        matchmaker.advance(now);
        model.receive(arrive(), now);
        model.advance(now);
        if (matchmaker.registrantCount() > size_t(CAPACITY)) __builtin_trap();
        if (output.replies != model.replies) __builtin_trap();
        if (matchmaker.registrantCount() != model.registrantCount()) __builtin_trap();
        output.replies.clear();
        model.replies.clear();
    }
    return 0;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/Packet.h"
#include "net/NetAddress.h"
#include "net/SenderLogLimiter.h"
#include "session/MasterServerMessage.h"

// Where the matchmaker's replies and event lines go: the program sends them
// over its socket and prints the lines; tests and the fuzz target keep them.
class MatchmakerOutput {
public:
    virtual ~MatchmakerOutput() = default;
    virtual void send(const Packet& datagram, const NetAddress& to) = 0;
    // One event, a line without its end.
    virtual void log(const char* line) = 0;
};

// The matchmaking server's rules, without its socket: it takes each datagram
// with its sender and the time, and answers through its output.
//
// - A newcomer comes in as the game's sessions begin: by a heartbeat that
//   asks for a reply, answered "registered" with the heartbeat interval (or
//   "error" for another product). Its later heartbeats keep it, and its
//   in-game heartbeats make it a running host. Any other heartbeat from a
//   sender it does not know is dropped, so that nobody becomes a host that
//   receives guests by one datagram. The exception is a running host that
//   was forgotten for its silence: a full game sends no heartbeats until a
//   player leaves it, and then its host's in-game heartbeat brings it back.
//   The latest of those hosts, as many as the capacity, are remembered until
//   they leave.
// - Player counts are held to what the game allows: at most
//   PlayerInfo::MAX_PLAYERS, and a running host counts its own player.
// - Waiting registrants are paired: friends games only with the same game
//   keyword, ordinary games only with ordinary games, and always of the same
//   product; a registrant that asked to ignore ongoing games is never sent to
//   another as a guest. A waiting registrant goes first to a running host
//   with room (one whose in-game heartbeats report fewer players than it
//   takes, counting the guests already sent there that it has not yet
//   reported), else to the earliest other waiting registrant, who is told to
//   host. Both partners get a match naming the other's address as the server
//   sees it.
// - Registrants that leave, or send nothing for the forget time, are
//   forgotten.
// - Anyone may send it datagrams: it keeps at most the capacity of
//   registrants, and at most the per-address limit of them from one IPv4
//   address, so that one address cannot shut the others out. A newcomer
//   beyond either is refused with an error until others are forgotten.
// - The lines about datagrams that it drops or refuses are held to a bounded
//   rate for each sender (SenderLogLimiter), so that a flood neither grows
//   the log for as long as it lasts nor takes the server's time from the
//   players that register meanwhile.
//
// Times are seconds on a clock that never goes back. A heartbeat's work does
// not grow with the number of registrants: they are kept by game, so that a
// newcomer's partner is looked up rather than searched for.
class Matchmaker {
public:
    struct Settings {
        // Seconds between heartbeats, as the registered reply tells them.
        double interval = 30.0;
        // Seconds of silence after which a registrant is forgotten.
        double forget = 90.0;
        // Registrants kept at most.
        int capacity = 4096;
        // Registrants kept at most from one IPv4 address: players behind one
        // router share theirs, and several of them stay well below this.
        int perAddress = 32;
    };

    Matchmaker(const Settings& settings, MatchmakerOutput& output);
    Matchmaker(const Matchmaker&) = delete;
    Matchmaker& operator=(const Matchmaker&) = delete;

    // One datagram, ready to read, from datagram.address.
    void receive(Packet& datagram, double now);
    // What the passing of time does: forgets the registrants silent for
    // longer than the forget time, and logs how many lines about each
    // sender's datagrams were held back.
    void advance(double now);

    size_t registrantCount() const { return _byEndpoint.size(); }

private:
    using Message = MasterServerMessage;

    // What two registrants must have in common to play together: the kind
    // of game, the product and, for a friends game, the keyword.
    struct GameKey {
        bool bFriendsGame = false;
        std::string productId;
        std::string keyword;
    };
    using GameView = std::tuple<bool, std::string_view, std::string_view>;
    struct GameOrder {
        using is_transparent = void;
        static GameView view(const GameKey& key) {
            return {key.bFriendsGame, key.productId, key.keyword};
        }
        static const GameView& view(const GameView& key) { return key; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return view(a) < view(b);
        }
    };
    // The registrants of one game that matching looks at, each list by
    // registration order; registrants are named by their slot.
    struct Game {
        std::map<long, int> waiting;
        // Running hosts with room for one more guest.
        std::map<long, int> hostsWithRoom;
        // When it can pair somebody, its newest waiting registrant, under
        // which _pairable lists it; else -1.
        long pairableAs = -1;
    };
    using Games = std::map<GameKey, Game, GameOrder>;

    struct Registrant {
        NetAddress address;
        Message::Heartbeat heartbeat;
        double lastSeen = 0.0;
        // Registration order, for "the earliest other waiting registrant";
        // unique, so it also tells a registrant from a later one in its slot
        // (-1 once forgotten).
        long order = 0;
        // Waiting for a partner: registered, not matched, not hosting.
        bool bWaiting = true;
        // Its in-game heartbeats say it hosts a running game.
        bool bRunningHost = false;
        // When each guest on its way to it was sent there, oldest first. A
        // guest arrives when the host reports one more player.
        std::vector<double> guestsOnTheWay;
        // The game whose lists hold it, or none (the end of the games).
        Games::iterator game;
        // Its neighbours in the list of registrants by last heartbeat.
        int earlier = -1;
        int later = -1;
    };
    // A guest sent to a running host: when, and to which registrant.
    struct GuestSent {
        double sent;
        int slot;
        long order;
    };

    void onHeartbeat(const NetAddress& from, Message::Heartbeat& heartbeat, double now);
    // The sender's slot; -1 for a stranger.
    int find(const NetAddress& from) const;
    // Whether a stranger's heartbeat may bring it in.
    bool mayComeIn(const NetAddress& from, const Message::Heartbeat& heartbeat) const;
    // Why a newcomer is refused: for the log, and for the newcomer.
    struct Refusal {
        const char* why;
        const char* text;
    };
    // Why there is no room for one more registrant from the sender; nullptr
    // when there is room.
    const Refusal* noRoomFor(const NetAddress& from) const;
    // Makes a slot for a newcomer.
    int admit(const NetAddress& from);
    static void holdCounts(Message::Heartbeat& heartbeat);
    void matchWaiting(double now);
    void pair(int hostSlot, int guestSlot);
    void dropLateGuests(Registrant& host, double now);
    void dropLateGuestsEverywhere(double now);
    static void guestsArrived(Registrant& host, int count);
    // Puts the registrant into the list of its game that its state asks for.
    void place(int slot);
    void unplace(Registrant& registrant);
    // Keeps _pairable up to date with the game, and drops it when empty.
    void review(Games::iterator game);
    void touch(int slot);
    void unlink(int slot);
    void forget(int slot);
    void rememberSilentHost(uint64_t endpoint);
    void unrememberSilentHost(uint64_t endpoint);
    static uint64_t endpoint(const NetAddress& address);

    // Whether a line about a datagram from the sender, dropped or refused,
    // may be logged now.
    bool mayLogAbout(const NetAddress& from, double now);
    void reportSuppressed(double now);

    void sendRegistered(const NetAddress& to);
    void sendError(const NetAddress& to, const char* text);
    void sendMatch(const NetAddress& to, bool bHostLocally, const Registrant& partner);
    void logLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const Settings _settings;
    MatchmakerOutput& _output;
    // Registrants live in slots that are used again once they are forgotten.
    std::vector<Registrant> _slots;
    std::vector<int> _freeSlots;
    std::unordered_map<uint64_t, int> _byEndpoint;
    // How many registrants each IPv4 address holds.
    std::unordered_map<uint32_t, int> _countByAddress;
    // The running hosts forgotten for their silence, the latest last, and
    // where each stands among them.
    std::list<uint64_t> _silentHosts;
    std::unordered_map<uint64_t, std::list<uint64_t>::iterator> _silentHostAt;
    Games _games;
    // The games that can pair somebody, by their newest waiting registrant:
    // the newest of them all is the next guest.
    std::map<long, Games::iterator> _pairable;
    // Every guest sent to a running host, oldest first, until it is late.
    std::deque<GuestSent> _guestsSent;
    // The registrant heard from longest ago, and the one heard from last.
    int _earliest = -1;
    int _latest = -1;
    long _nextOrder = 0;
    // The reply being written, its buffer kept from one reply to the next.
    Packet _reply;
    // Holds back the lines about the datagrams it drops or refuses.
    SenderLogLimiter _logLimiter;
};

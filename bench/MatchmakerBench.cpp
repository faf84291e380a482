#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "Matchmaker.h"
#include "core/Packet.h"
#include "net/SenderLogLimiter.h"
#include "session/MasterServerMessage.h"
#include "support/EngineScope.h"
#include "support/ProcessFigures.h"

namespace {

using Message = MasterServerMessage;

// The one sender outside the registrants, and how the lines name it.
const NetAddress OUTSIDER(0x7F7F0001u, 40000);
constexpr const char* OUTSIDER_TEXT = " 127.127.0.1:40000";

// The program sends each reply and prints each line; here the replies and
// the matches among them are counted, and the lines about the outsider; the
// interval the last registered reply told is kept.
class CountingOutput : public MatchmakerOutput {
public:
    void send(const Packet& datagram, const NetAddress& to) override {
        ++sent;
        // A reply's type is its first byte.
        const int type = datagram.getLength() > 0 ? datagram.data()[0] : -1;
        matches += type == Message::MATCH;
        if (type == Message::REGISTERED) {
            _reply.rewindToWrite();
            _reply.doBytes(const_cast<uint8_t*>(datagram.data()), datagram.getLength());
            _reply.rewindToRead();
            int read = -1;
            if (Message::readReplyType(_reply, read)) {
                Message::readRegisteredFields(_reply, toldInterval);
            }
        }
    }
    void log(const char* line) override {
        outsiderLines += std::strstr(line, OUTSIDER_TEXT) != nullptr;
    }

    int64_t sent = 0;
    int64_t matches = 0;
    int64_t outsiderLines = 0;
    double toldInterval = 0.0;

private:
    Packet _reply{Packet::NETWORK, 64};
};

// Sends datagrams to a matchmaker of its own on a clock that moves on a
// millisecond a datagram (or as long as given), as the program would
// receive them. Nobody is paired before it has shown that it reads the
// replies: a heartbeat sent later, as a session sends it, comes with the
// first datagram after it is due, or once the clock is moved on to it.
class Sender {
public:
    explicit Sender(const Matchmaker::Settings& settings, double tick = 0.001)
        : _matchmaker(settings, _output), _tick(tick) {}

    // Time passes and nobody sends.
    void wait(double seconds) {
        _now += seconds;
        _matchmaker.advance(_now);
    }

    void send(const Message::Heartbeat& heartbeat, const NetAddress& from) {
        _datagram.rewindToWrite();
        Message::writeHeartbeat(_datagram, heartbeat);
        arrive(from);
    }

    // The sender's next heartbeat, due the interval its registered reply
    // told after its datagram just sent: a waiting session's first one after
    // its registration, which shows that it reads, or a host's report after
    // the one that followed its registration.
    void sendAfterItsInterval(const Message::Heartbeat& heartbeat, const NetAddress& from) {
        _due.push({_now + _output.toldInterval, from, heartbeat});
    }

    // A registrant that registers and shows, its interval later, that it
    // reads.
    void registerAndRead(const Message::Heartbeat& registration, const Message::Heartbeat& waiting,
                         const NetAddress& from) {
        send(registration, from);
        sendAfterItsInterval(waiting, from);
    }

    // A host that registers to host at once, reports its game and shows, its
    // interval later, that it reads.
    void hostAndRead(const Message::Heartbeat& atOnce, const Message::Heartbeat& report,
                     const NetAddress& from) {
        send(atOnce, from);
        const double interval = _output.toldInterval;
        send(report, from);
        _due.push({_now + interval, from, report});
    }

    // The clock moves on until every heartbeat due has come.
    void sendAllDue() {
        while (!_due.empty()) {
            _now = std::max(_now, _due.top().at);
            sendDue();
        }
    }

    // The heartbeats sent later that have come.
    int64_t dueSent() const { return _dueSent; }

    void leave(const NetAddress& from) {
        _datagram.rewindToWrite();
        Message::writeLeave(_datagram);
        arrive(from);
    }

    // A datagram that is no request.
    void sendJunk(const NetAddress& from) {
        static uint8_t junk[16] = {0x55};
        _datagram.rewindToWrite();
        _datagram.doBytes(junk, sizeof junk);
        arrive(from);
    }

    double now() const { return _now; }
    const CountingOutput& output() const { return _output; }
    size_t registrantCount() const { return _matchmaker.registrantCount(); }
    uint64_t candidatesLookedAt() const { return _matchmaker.candidatesLookedAt(); }

private:
    struct Due {
        double at;
        NetAddress from;
        Message::Heartbeat heartbeat;
        bool operator>(const Due& other) const { return at > other.at; }
    };

    void arrive(const NetAddress& from) {
        _now += _tick;
        while (!_due.empty() && _due.top().at <= _now) sendDue();
        _datagram.rewindToRead();
        _datagram.address = from;
        _matchmaker.receive(_datagram, _now);
        _matchmaker.advance(_now);
    }

    void sendDue() {
        _later.rewindToWrite();
        Message::writeHeartbeat(_later, _due.top().heartbeat);
        _later.rewindToRead();
        _later.address = _due.top().from;
        _due.pop();
        ++_dueSent;
        _matchmaker.receive(_later, _now);
        _matchmaker.advance(_now);
    }

    EngineScope _scope;
    CountingOutput _output;
    Matchmaker _matchmaker;
    Packet _datagram{Packet::NETWORK, 256};
    Packet _later{Packet::NETWORK, 256};
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> _due;
    int64_t _dueSent = 0;
    const double _tick;
    double _now = 0.0;
};

// A matchmaker full of registrants, and the heartbeats that they send again
// and again, each at its own time as the program would receive them.
class Registrants {
public:
    explicit Registrants(int count, const Matchmaker::Settings& settings = Matchmaker::Settings())
        : _sender(settings), _heartbeats(size_t(count)) {}

    Message::Heartbeat& heartbeat(int index) { return _heartbeats[size_t(index)]; }

    // The next registrant in turn sends its heartbeat, a little after the
    // last one; the program then forgets the silent ones.
    void sendNext() {
        const int index = _next;
        _next = (_next + 1) % int(_heartbeats.size());
        // Each from a network of its own, as players far apart.
        _sender.send(_heartbeats[size_t(index)],
                     NetAddress(0x7F000001u + (uint32_t(index) << 8), 40000));
    }

    void sendAll() {
        for (size_t i = 0; i < _heartbeats.size(); ++i) sendNext();
    }

    // A datagram that is no request, from one sender outside, a little
    // after the last datagram.
    void sendJunk() { _sender.sendJunk(OUTSIDER); }

    // A heartbeat from one sender outside the registrants, a little after
    // the last datagram, as the program receives it.
    void sendOwn(const Message::Heartbeat& heartbeat) { _sender.send(heartbeat, OUTSIDER); }

    double now() const { return _sender.now(); }
    const CountingOutput& output() const { return _sender.output(); }
    size_t registrantCount() const { return _sender.registrantCount(); }
    Sender& sender() { return _sender; }

private:
    Sender _sender;
    std::vector<Message::Heartbeat> _heartbeats;
    int _next = 0;
};

Message::Heartbeat registration(int maxPlayers = 4) {
    Message::Heartbeat h;
    h.bReplyRequested = true;
    h.productId = "ZRKXmasdemo";
    h.version = 3.6;
    h.maxPlayers = maxPlayers;
    return h;
}

// A waiting session's heartbeat.
Message::Heartbeat waiting(int maxPlayers = 4) {
    Message::Heartbeat h = registration(maxPlayers);
    h.bReplyRequested = false;
    return h;
}

// A running host's report of its players.
Message::Heartbeat report(int players, int maxPlayers = 4) {
    Message::Heartbeat h = registration(maxPlayers);
    h.bReplyRequested = false;
    h.bInGame = true;
    h.playersHere = players;
    return h;
}

Message::Heartbeat atOnce(int maxPlayers = 4) {
    Message::Heartbeat h = registration(maxPlayers);
    h.bDoNotMatch = true;
    return h;
}

// Registers count friends games, each with a keyword of its own, so that no
// two of them pair.
void registerFriendsGamesThatNeverPair(Registrants& registrants, int count) {
    for (int i = 0; i < count; ++i) {
        Message::Heartbeat& h = registrants.heartbeat(i);
        h = registration();
        h.bFriendsGame = true;
        h.keyword = UString("keyword" + std::to_string(i));
    }
    registrants.sendAll();
}

// Friends games that never pair: each registrant waits with a keyword of its
// own and registers again at every heartbeat. A heartbeat's cost should not
// grow with the number of registrants (the program's capacity is 4,096).
void BM_MatchmakerFriendsGamesThatNeverPair(benchmark::State& state) {
    const int count = int(state.range(0));
    Registrants registrants(count);
    registerFriendsGamesThatNeverPair(registrants, count);
    if (registrants.registrantCount() != size_t(count)) {
        state.SkipWithError("registrants were refused");
        return;
    }
    for (auto _ : state) registrants.sendNext();
    if (registrants.output().matches != 0) state.SkipWithError("registrants were paired");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchmakerFriendsGamesThatNeverPair)->RangeMultiplier(4)->Range(64, 4096);

// Running hosts whose games are full, all of one game, and one registrant
// that waits for that game: every host's in-game heartbeat looks for room
// for the waiting one. The hosts register to host at once first, as the
// game's sessions do; the waiting one (the sender outside) has shown that
// it reads, as everyone paired must, and says nothing more: it outlasts the
// hosts' reports.
void BM_MatchmakerFullHostsAndOneWaiting(benchmark::State& state) {
    const int count = int(state.range(0));
    Matchmaker::Settings settings;
    settings.forget = 1e9;
    Registrants registrants(count - 1, settings);
    for (int i = 0; i < count - 1; ++i) {
        Message::Heartbeat& h = registrants.heartbeat(i);
        h = registration();
        h.bDoNotMatch = true;
    }
    registrants.sendAll();
    for (int i = 0; i < count - 1; ++i) {
        Message::Heartbeat& h = registrants.heartbeat(i);
        h.bInGame = true;
        h.bReplyRequested = false;
        h.playersHere = h.maxPlayers;
    }
    registrants.sendAll();
    registrants.sender().registerAndRead(registration(), waiting(), OUTSIDER);
    registrants.sender().sendAllDue();
    if (registrants.registrantCount() != size_t(count)) {
        state.SkipWithError("registrants were refused");
        return;
    }
    const int64_t sentBefore = registrants.output().sent;
    for (auto _ : state) registrants.sendNext();
    if (registrants.output().sent != sentBefore) {
        state.SkipWithError("the waiting registrant was matched");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchmakerFullHostsAndOneWaiting)->RangeMultiplier(4)->Range(64, 4096);

// Newcomers that pair two by two, one telling the other to host, each from
// a network of its own, a millisecond apart, in games of the game's default
// two places: each shows that it reads by its heartbeat its interval after
// its registration (3 to 9 s, so about 6,000 wait for it at once), and
// pairs with the one that read before it; every pairing follows a guest
// until its join time is over (15 s, so about 7,500 guests at once), the
// game full and silent, and the hosts are forgotten, and remembered, 5 s
// later (some 10,000 of them in their places meanwhile, so the places are
// twice those). A datagram's cost, pairing, judging a guest and remembering
// a host included, should not grow with the guests followed.
void BM_MatchmakerNewcomersPairAndTheirJoinTimesEnd(benchmark::State& state) {
    Matchmaker::Settings settings;
    settings.capacity = int(state.range(0));
    settings.forget = MatchRules::GUEST_JOIN_TIME + 5.0;
    Sender sender(settings);
    const Message::Heartbeat registered = registration(2);
    const Message::Heartbeat waits = waiting(2);
    uint32_t next = 0;
    for (auto _ : state) {
        sender.registerAndRead(
            registered, waits,
            NetAddress(0x7F000001u + ((next & 0xFFFF) << 8), uint16_t(40000 + (next >> 16))));
        ++next;
    }
    // Each that read was paired, but one in line, once the matches held
    // back for the hosts are sent.
    sender.wait(MatchRules::HOST_MATCH_DELAY);
    if (sender.output().matches < sender.dueSent() - 1) {
        state.SkipWithError("newcomers did not pair");
    }
    state.SetItemsProcessed(state.iterations() + sender.dueSent());
}
BENCHMARK(BM_MatchmakerNewcomersPairAndTheirJoinTimesEnd)->Arg(32768);

// A flood of junk from one sender while the registrants wait: the server
// drops each datagram for less than the cost of a heartbeat, and logs a few
// lines in each window of the log limiter rather than one per datagram.
void BM_MatchmakerJunkFromOneSender(benchmark::State& state) {
    const int count = int(state.range(0));
    // The registrants outlast the flood.
    Matchmaker::Settings settings;
    settings.forget = 1e9;
    Registrants registrants(count, settings);
    registerFriendsGamesThatNeverPair(registrants, count);
    const int64_t linesBefore = registrants.output().outsiderLines;
    const double start = registrants.now();
    for (auto _ : state) registrants.sendJunk();
    const double windows = (registrants.now() - start) / SenderLogLimiter::WINDOW_SECONDS + 1.0;
    if (registrants.output().outsiderLines - linesBefore >
        int64_t(windows * (SenderLogLimiter::LINES_PER_WINDOW + 1))) {
        state.SkipWithError("the dropped datagrams were logged one by one");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchmakerJunkFromOneSender)->Arg(64)->Arg(4096);

// A registered sender that repeats one heartbeat as fast as it can while
// the registrants wait: its registration (range 1 = 0) or, as a running
// host, its in-game report (range 1 = 1). Each costs the server less than a
// new heartbeat, is answered at most once a second and logs nothing.
void BM_MatchmakerRegisteredFlood(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool bInGame = state.range(1) != 0;
    // The registrants outlast the flood, and leave the flooder room.
    Matchmaker::Settings settings;
    settings.forget = 1e9;
    settings.capacity = count + 1;
    Registrants registrants(count, settings);
    registerFriendsGamesThatNeverPair(registrants, count);
    Message::Heartbeat flood = registration();
    flood.bFriendsGame = true;
    flood.keyword = "flood";
    flood.bDoNotMatch = bInGame;
    registrants.sendOwn(flood);
    if (bInGame) {
        flood.bReplyRequested = false;
        flood.bInGame = true;
        flood.playersHere = 2;
    }
    const int64_t linesBefore = registrants.output().outsiderLines;
    const int64_t sentBefore = registrants.output().sent;
    const double start = registrants.now();
    for (auto _ : state) registrants.sendOwn(flood);
    const double seconds = registrants.now() - start;
    if (registrants.output().outsiderLines - linesBefore > 1 ||
        registrants.output().sent - sentBefore >
            int64_t(seconds / MatchRules::REGISTERED_REPLY_SPACING) + 1) {
        state.SkipWithError("the repeated heartbeat was logged or answered each time");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchmakerRegisteredFlood)->Args({4096, 0})->Args({4096, 1});

Message::Heartbeat friendsGame(const std::string& keyword) {
    Message::Heartbeat h = registration();
    h.bFriendsGame = true;
    h.keyword = UString(keyword);
    return h;
}

// Address n of the /16 127.a: 127.a.(n / 256).(n % 256), port 40000.
NetAddress ofSixteen(int a, int n) {
    return NetAddress(0x7F000000u | uint32_t(a) << 16 | uint32_t(n), 40000);
}

// A server full of the registrants of one /16, each waiting in a friends
// game of its own, and newcomers of other /16s: each takes the place of the
// crowd's newest, leaves, and the crowd fills its place again. Taking a
// place should not grow with the registrants.
void BM_MatchmakerFullServerTakesFromTheNetworkHoldingTheMost(benchmark::State& state) {
    const int count = int(state.range(0));
    Matchmaker::Settings settings;
    settings.capacity = count;
    settings.forget = 1e9;
    Sender sender(settings);
    for (int n = 0; n < count; ++n) {
        sender.send(friendsGame("crowd" + std::to_string(n)), ofSixteen(1, n));
    }
    const Message::Heartbeat newcomer = friendsGame("newcomer");
    int64_t n = 0;
    for (auto _ : state) {
        const NetAddress from = ofSixteen(2 + int(n % 200), 1);
        sender.send(newcomer, from);
        sender.leave(from);
        // Each of a game of its own, so that none pairs.
        sender.send(friendsGame("again" + std::to_string(n)),
                    ofSixteen(1, count + int(n % (65536 - count))));
        ++n;
    }
    if (sender.registrantCount() != size_t(count))
        state.SkipWithError("the server did not stay full");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchmakerFullServerTakesFromTheNetworkHoldingTheMost)
    ->RangeMultiplier(4)
    ->Range(64, 4096);

// Hosts that report room and let nobody in, spread over 16 /16s, each
// having shown that it reads by its report its interval after the one that
// followed its registration, and newcomers of 64 other /16s, one a
// millisecond: each newcomer shows that it reads its interval later, looks
// for a host among the hosts' networks' turns, goes to one whose /16 has
// no guest on its way, or pairs with another newcomer. Its cost grows only
// with the hosts it passes over, those that keep its /16 away for a guest
// of it that did not come.
void BM_MatchmakerNewcomersAmongHostsThatLetNobodyIn(benchmark::State& state) {
    const int count = int(state.range(0));
    Matchmaker::Settings settings;
    settings.capacity = 16384;
    settings.forget = MatchRules::GUEST_JOIN_TIME + 5.0;
    Sender sender(settings);
    for (int n = 0; n < count; ++n)
        sender.hostAndRead(atOnce(), report(1), ofSixteen(1 + n % 16, n));
    sender.sendAllDue();
    const int64_t hostsRead = sender.dueSent();
    const Message::Heartbeat registered = registration();
    const Message::Heartbeat waits = waiting();
    uint32_t next = 0;
    for (auto _ : state) {
        sender.registerAndRead(registered, waits,
                               NetAddress(0x7F000001u + (32u << 16) + ((next & 0x3FFF) << 8),
                                          uint16_t(40000 + (next >> 14))));
        ++next;
    }
    if (sender.dueSent() - hostsRead > 1 && sender.output().matches == 0) {
        state.SkipWithError("newcomers did not pair");
    }
    state.SetItemsProcessed(state.iterations() + sender.dueSent() - hostsRead);
}
BENCHMARK(BM_MatchmakerNewcomersAmongHostsThatLetNobodyIn)->RangeMultiplier(4)->Range(64, 4096);

// Registrants of one /24 that show that they read, pair with each other and
// never keep their matches, one each 10 ms, beside friends games of other
// /16s that wait: each failed match looks again at the games of its /16
// only, so a datagram's cost should not grow with the others' games. Once
// such matches fail, registrants are told the normal intervals (15.475 to
// 28.5 s), which the server's default forget time outlasts, as it must; at
// that rate some 2,200 wait to show that they read and 4,500 hosts whose
// matches failed keep their places until they are forgotten, within the
// places beside the games. The games wait for the first 90 s of the
// server's clock, 9,000 registrations.
void BM_MatchmakerFailedMatchesBesideManyGames(benchmark::State& state) {
    const int count = int(state.range(0));
    Matchmaker::Settings settings;
    settings.capacity = 16384;
    Sender sender(settings, 0.01);
    for (int n = 0; n < count; ++n) {
        sender.send(friendsGame("waits" + std::to_string(n)), ofSixteen(2 + n % 200, n));
    }
    const Message::Heartbeat registered = registration();
    const Message::Heartbeat waits = waiting();
    uint32_t next = 0;
    for (auto _ : state) {
        sender.registerAndRead(registered, waits,
                               NetAddress(0x7F010101u + next % 250, uint16_t(40000 + next / 250)));
        ++next;
    }
    if (sender.dueSent() > 1 && sender.output().matches == 0) {
        state.SkipWithError("the registrants did not pair");
    }
    state.SetItemsProcessed(state.iterations() + sender.dueSent());
}
BENCHMARK(BM_MatchmakerFailedMatchesBesideManyGames)->RangeMultiplier(4)->Range(64, 4096);

// Count running hosts that report one player of four again and again, each
// from a /16 of its own, alone (range 1 = 0: the honest twin) or beside one
// player waiting for their game whose /16 nobody may be paired with (range
// 1 = 1): two players of its /16, sent as guests to two hosts, left their
// games at once, which counts against their /16, and the hosts left. Each
// host's heartbeat looks at whom its game may pair, never at the hosts one
// by one; the candidates a heartbeat looks at are counted. Everyone paired,
// and every host that takes guests, has shown that it reads first; the
// hosts' reports come far faster than any interval, each with a place more
// or less than the one before (three of four or four), so that none is
// judged against the interval and the hosts keep what they showed.
void BM_MatchmakerHeartbeatsBesideABlockedPlayer(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool bBlocked = state.range(1) != 0;
    Matchmaker::Settings settings;
    settings.capacity = 16384;
    settings.forget = 1e9;
    Sender sender(settings, 1e-6);
    // The liars, and then their guests, show together that they read, and
    // the player and the hosts too, so that the failed matches still count
    // when the hosts report.
    const int liars = bBlocked ? 2 : 0;
    for (int n = 0; n < liars; ++n) sender.hostAndRead(atOnce(), report(1), ofSixteen(250, 1 + n));
    sender.sendAllDue();
    for (int n = 0; n < liars; ++n) {
        sender.registerAndRead(registration(), waiting(), ofSixteen(251, 1 + n));
    }
    sender.sendAllDue();
    for (int n = 0; n < liars; ++n) {
        sender.leave(ofSixteen(251, 1 + n));
        sender.leave(ofSixteen(250, 1 + n));
    }
    sender.wait(MatchRules::GUEST_JOIN_TIME + 1.0);
    if (bBlocked) sender.registerAndRead(registration(), waiting(), ofSixteen(251, 100));
    for (int n = 0; n < count; ++n) {
        sender.hostAndRead(atOnce(), report(1), ofSixteen(1 + n % 200, 1 + n / 200));
    }
    sender.sendAllDue();
    // Each pairing tells the host and the guest.
    if (sender.output().matches != (bBlocked ? 4 : 0)) {
        state.SkipWithError("the blocked player was paired");
        return;
    }
    const Message::Heartbeat reports[] = {report(1, 3), report(1)};
    const uint64_t lookedBefore = sender.candidatesLookedAt();
    int n = 0;
    int64_t round = 0;
    for (auto _ : state) {
        sender.send(reports[round % 2], ofSixteen(1 + n % 200, 1 + n / 200));
        n = (n + 1) % count;
        round += n == 0;
    }
    state.counters["looked at"] = benchmark::Counter(
        double(sender.candidatesLookedAt() - lookedBefore), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchmakerHeartbeatsBesideABlockedPlayer)->Args({4000, 0})->Args({4000, 1});

// As the one before, with the waiting player in the hosts' own game, every
// host of which may not take it: the game's unproven hosts have as many
// guests on their way as they may, to hosts that say nothing more. A
// heartbeat's search looks at a bounded number of hosts, whatever the hosts
// that turn it down; the candidates a heartbeat looks at are counted. The
// hosts and the players read, and the hosts report, as the one before.
void BM_MatchmakerHeartbeatsBesideAPlayerEveryHostTurnsDown(benchmark::State& state) {
    const int count = int(state.range(0));
    Matchmaker::Settings settings;
    settings.capacity = 16384;
    settings.forget = 1e9;
    Sender sender(settings, 1e-6);
    for (int n = 0; n < count; ++n) {
        sender.hostAndRead(atOnce(), report(1), ofSixteen(1 + n % 200, 1 + n / 200));
    }
    sender.sendAllDue();
    // The players show together that they read, within a guest's join time.
    for (int n = 0; n <= MatchRules::UNPROVEN_GUESTS_AT_ONCE; ++n) {
        sender.registerAndRead(registration(), waiting(), ofSixteen(250, 1 + n));
    }
    sender.sendAllDue();
    if (sender.output().matches != 2 * MatchRules::UNPROVEN_GUESTS_AT_ONCE) {
        state.SkipWithError("the unproven hosts took more guests than they may");
        return;
    }
    const Message::Heartbeat reports[] = {report(1, 3), report(1)};
    const uint64_t lookedBefore = sender.candidatesLookedAt();
    int n = 0;
    int64_t round = 0;
    for (auto _ : state) {
        sender.send(reports[round % 2], ofSixteen(1 + n % 200, 1 + n / 200));
        n = (n + 1) % count;
        round += n == 0;
    }
    state.counters["looked at"] = benchmark::Counter(
        double(sender.candidatesLookedAt() - lookedBefore), benchmark::Counter::kAvgIterations);
    if (sender.output().matches != 2 * MatchRules::UNPROVEN_GUESTS_AT_ONCE) {
        state.SkipWithError("the waiting player was paired");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchmakerHeartbeatsBesideAPlayerEveryHostTurnsDown)->Arg(4000);

}  // namespace

// Registrations from random sources over all of 127/8, each a newcomer that
// says nothing more, as a forger floods the server: each takes the place of
// the oldest registration, which is remembered in case it was a player.
// Once the places and the memories are full, a registration costs a few
// lookups; what the full server holds shows in the process's memory,
// counted before the timed loop ("MiB held"), beside its places and the
// memories they keep (8 a place).
void BM_MatchmakerRandomSourceFlood(benchmark::State& state) {
    const int capacity = int(state.range(0));
    Matchmaker::Settings settings;
    settings.capacity = capacity;
    const long before = ProcessFigures::memoryKiB(getpid(), "VmRSS");
    Sender sender(settings);
    std::mt19937 random(1);
    const auto randomSource = [&] {
        return NetAddress(0x7F000000u | (random() & 0xFFFFFFu), uint16_t(1024 + random() % 60000));
    };
    const Message::Heartbeat flood = registration();
    for (int n = 0; n < capacity * (Matchmaker::REMEMBERED_PER_PLACE + 2); ++n) {
        sender.send(flood, randomSource());
    }
    const long held = ProcessFigures::memoryKiB(getpid(), "VmRSS") - before;
    for (auto _ : state) sender.send(flood, randomSource());
    state.counters["MiB held"] = double(held) / 1024.0;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchmakerRandomSourceFlood)->Arg(4096)->Iterations(20000);

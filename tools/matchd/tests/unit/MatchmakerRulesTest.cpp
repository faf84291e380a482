#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Matchmaker.h"
#include "core/Packet.h"
#include "net/SenderLogLimiter.h"
#include "session/MasterServerMessage.h"
#include "support/EngineScope.h"

// The matchmaker's rules, each in one test named after its rule (see
// Matchmaker.h): a table of cases, each a script of what players send and
// of time that passes, with the pairs the matchmaker makes and the lines it
// logs. Where a rule holds, its case pairs as it says; without the rule,
// it pairs otherwise. Each case begins with a fresh matchmaker of eight
// places.
namespace {

using Message = MasterServerMessage;
// A pairing as the host's match tells it: host first, guest second, as
// player numbers.
using Pairs = std::vector<std::pair<int, int>>;

constexpr uint16_t FIRST_PORT = 40000;
constexpr double JOIN_TIME = MatchRules::GUEST_JOIN_TIME;
constexpr double INTERVAL = 30.0;

// Player n sends from an address of a /16 network of its own, 127.n.0.1 (n
// below 250), port 40000 + n.
NetAddress player(int n) {
    return NetAddress(0x7F000001u + (uint32_t(n % 256) << 16) + (uint32_t(n / 256) << 8),
                      uint16_t(FIRST_PORT + n));
}

// Player n from address a of the /24 k of one /16 (127.250.k.1 + a), port
// 40000 + n.
NetAddress player(int n, int k, int a) {
    return NetAddress(0x7FFA0001u + (uint32_t(k) << 8) + uint32_t(a), uint16_t(FIRST_PORT + n));
}

// Player n behind the address of player m, as a second socket or a router.
NetAddress behind(int m, int n) {
    return NetAddress(player(m).getIP(), uint16_t(FIRST_PORT + n));
}

int playerAt(const NetAddress& address) {
    return address.getPort() - FIRST_PORT;
}

uint64_t keyOf(const NetAddress& address) {
    return uint64_t(address.getIP()) << 16 | address.getPort();
}

// Reads back every reply the matchmaker sends, as the game reads it.
class Replies : public MatchmakerOutput {
public:
    void send(const Packet& datagram, const NetAddress& to) override {
        Packet arrived(Packet::NETWORK, datagram.getLength());
        arrived.doBytes(const_cast<uint8_t*>(datagram.data()), datagram.getLength());
        arrived.rewindToRead();
        int type = -1;
        ASSERT_TRUE(Message::readReplyType(arrived, type));
        if (type == Message::MATCH) {
            Message::Match match;
            ASSERT_TRUE(Message::readMatchFields(arrived, match));
            if (match.bHostLocally) pairs.emplace_back(playerAt(to), playerAt(match.peer));
            ++matchesTo[keyOf(to)];
        } else if (type == Message::ERROR_REPLY) {
            UString text;
            ASSERT_TRUE(Message::readErrorFields(arrived, text));
            errors.push_back(text.str());
        } else {
            ASSERT_EQ(Message::REGISTERED, type);
            double interval = 0.0;
            ASSERT_TRUE(Message::readRegisteredFields(arrived, interval));
            intervals[keyOf(to)] = interval;
            ++registered;
        }
    }

    void log(const char* line) override { lines.emplace_back(line); }
    void judged(const char* kind) override { judgedAs.emplace_back(kind); }

    size_t linesWith(const std::string& text) const {
        return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    Pairs pairs;
    // The matches sent to each endpoint.
    std::unordered_map<uint64_t, int> matchesTo;
    std::vector<std::string> errors;
    int registered = 0;
    // The interval each endpoint was last told.
    std::unordered_map<uint64_t, double> intervals;
    std::vector<std::string> lines;
    std::vector<std::string> judgedAs;
};

// What a player sends, or time that passes, in a case's script.
struct Step {
    enum Kind {
        // The game's registration, to be matched or to host at once.
        REGISTER,
        HOST_AT_ONCE,
        // A waiting session's heartbeat, and a running host's report of its
        // players.
        WAITING,
        REPORT,
        LEAVE,
        // The session sends nothing more unasked: it stopped, or its link
        // lost what it sent.
        FALLS_SILENT,
        WAIT,
        // Waiting heartbeats from each of several players, each as it keeps
        // its interval, round after round, in the order they come.
        EACH_KEEPS_INTERVAL,
        // A datagram that is no request.
        JUNK,
    };

    Step(Kind kind, const NetAddress& from, double after = 0.1)
        : kind(kind), from(from), after(after) {}

    Kind kind;
    NetAddress from;
    // Seconds since the step before; with bKeepsInterval, seconds after the
    // sender's datagram before and its interval (as many intervals as
    // given).
    double after = 0.1;
    bool bKeepsInterval = false;
    // A registration whose session then shows that it reads: its first
    // waiting heartbeat keeps the interval its reply told it.
    bool bThenReads = false;
    // A report's players and the most players a game takes.
    int players = 0;
    int most = 4;
    std::string keyword;
    std::string product = "ZRKXmasdemo";
    int intervals = 1;
    std::vector<NetAddress> each;
    // How late each round's heartbeats are.
    std::vector<double> rounds;
};

Step reg(const NetAddress& from, int most = 4, double after = 0.1) {
    Step step{Step::REGISTER, from, after};
    step.most = most;
    return step;
}
Step reg(int n, int most = 4, double after = 0.1) {
    return reg(player(n), most, after);
}
// Nobody is paired before it has shown that it reads the replies: a
// registration as a player's session makes it, which then waits its
// interval and says it still waits. It is in line from that heartbeat on.
Step thenReads(Step registration) {
    registration.bThenReads = true;
    return registration;
}
Step regReads(const NetAddress& from, int most = 4, double after = 0.1) {
    return thenReads(reg(from, most, after));
}
Step regReads(int n, int most = 4, double after = 0.1) {
    return regReads(player(n), most, after);
}
// Registers again once it could have tried the host it was sent to and
// given up: its game did not begin.
Step regAgain(int n) {
    return reg(n, 4, MatchRules::GUEST_BACK_AFTER);
}
Step friends(int n, const char* keyword, double after = 0.1) {
    Step step = reg(n, 4, after);
    step.keyword = keyword;
    return step;
}
Step friendsReads(int n, const char* keyword, double after = 0.1) {
    return thenReads(friends(n, keyword, after));
}
Step atOnce(const NetAddress& from, int most = 4, double after = 0.1) {
    Step step{Step::HOST_AT_ONCE, from, after};
    step.most = most;
    return step;
}
Step atOnce(int n, int most = 4, double after = 0.1) {
    return atOnce(player(n), most, after);
}
Step waiting(const NetAddress& from, double after = 0.1) {
    return {Step::WAITING, from, after};
}
Step waiting(int n, double after = 0.1) {
    return waiting(player(n), after);
}
// The waiting heartbeat the session sends an interval after its last
// datagram, the interval it was told (after as many intervals as given, the
// heartbeats between lost); late by the seconds given.
Step keepsInterval(const NetAddress& from, double late = 0.0, int intervals = 1) {
    Step step = waiting(from, late);
    step.bKeepsInterval = true;
    step.intervals = intervals;
    return step;
}
Step keepsInterval(int n, double late = 0.0, int intervals = 1) {
    return keepsInterval(player(n), late, intervals);
}
// As many heartbeats from each as there are rounds, the seconds given late:
// the rounds of players with short intervals and long ones overlap in time.
Step eachKeepsIntervalIn(const std::vector<int>& players, const std::vector<double>& rounds,
                         int intervals = 1) {
    Step step{Step::EACH_KEEPS_INTERVAL, NetAddress(), 0.0};
    step.intervals = intervals;
    step.rounds = rounds;
    for (int n : players) step.each.push_back(player(n));
    return step;
}
Step eachKeepsInterval(const std::vector<int>& players, double late = 0.0, int intervals = 1) {
    return eachKeepsIntervalIn(players, {late}, intervals);
}
Step report(const NetAddress& from, int players, int most = 4, double after = 0.1) {
    Step step{Step::REPORT, from, after};
    step.players = players;
    step.most = most;
    return step;
}
Step report(int n, int players, int most = 4, double after = 0.1) {
    return report(player(n), players, most, after);
}
// A running host's report an interval after its last one, as the game
// sends it while nothing happens in its game.
Step reportKeepingInterval(const NetAddress& from, int players, int most = 4) {
    Step step = report(from, players, most, 0.0);
    step.bKeepsInterval = true;
    return step;
}
Step reportKeepingInterval(int n, int players, int most = 4) {
    return reportKeepingInterval(player(n), players, most);
}
// A running host's report from each of several hosts, each an interval
// after its last datagram, in the order they come.
Step eachReportKeepsInterval(const std::vector<int>& hosts, int players, int most = 4) {
    Step step = eachKeepsInterval(hosts);
    step.players = players;
    step.most = most;
    return step;
}
Step leave(const NetAddress& from, double after = 0.1) {
    return {Step::LEAVE, from, after};
}
Step leave(int n, double after = 0.1) {
    return leave(player(n), after);
}
Step fallsSilent(int n) {
    return {Step::FALLS_SILENT, player(n), 0.0};
}
Step wait(double seconds) {
    return {Step::WAIT, NetAddress(), seconds};
}
Step junk(int n, double after = 0.1) {
    return {Step::JUNK, player(n), after};
}
Step product(int n, const char* id) {
    Step step = reg(n);
    step.product = id;
    return step;
}
// A host at once as the game's session makes one: it registers and reports
// its game a second later.
std::vector<Step> hostAtOnce(const NetAddress& from, int players = 1, int most = 4) {
    return {atOnce(from, most), report(from, players, most, 1.1)};
}
std::vector<Step> hostAtOnce(int n, int players = 1, int most = 4) {
    return hostAtOnce(player(n), players, most);
}

Pairs operator+(Pairs a, const Pairs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Guesses win: READER_FAILURES hosts from the line give up on guests that
// say nothing of their matches, and the pairs they made.
struct GuessesWon {
    std::vector<Step> steps;
    Pairs failed;
};
GuessesWon guessesWon() {
    const double hostGivesUp =
        MatchRules::HOST_MATCH_DELAY + MatchRules::HOST_WAITS_FOR_GUEST + 0.1;
    GuessesWon won;
    for (int n = 1; n < 2 * MatchRules::READER_FAILURES; n += 2) {
        won.steps = won.steps + std::vector<Step>{regReads(n), regReads(n + 1),
                                                  leave(n, hostGivesUp), wait(JOIN_TIME)};
        won.failed.push_back({n, n + 1});
    }
    return won;
}

// A host at once whose report an interval on shows that it reads the
// replies: it takes guests, and its word about them counts.
std::vector<Step> readingHostAtOnce(const NetAddress& from, int players = 1, int most = 4) {
    return hostAtOnce(from, players, most) +
           std::vector<Step>{reportKeepingInterval(from, players, most)};
}
std::vector<Step> readingHostAtOnce(int n, int players = 1, int most = 4) {
    return readingHostAtOnce(player(n), players, most);
}

// The guest that proves host n: player PROVER + n, of a /16 of its own.
constexpr int PROVER = 80;

// A reading host at once that a guest of another address got into (its
// count named it, and its join time is over) and that left it again: it is
// proven, and takes guests as its room allows, several on their way at
// once.
std::vector<Step> provenHostAtOnce(int n, int players = 1, int most = 4) {
    return readingHostAtOnce(n, players, most) +
           std::vector<Step>{regReads(PROVER + n),
                             report(n, players + 1, most, MatchRules::NAMED_AFTER),
                             wait(MatchRules::GUEST_JOIN_TIME), report(n, players, most)};
}

// A case: its script, and what the matchmaker must do with it.
struct RuleCase {
    const char* name;
    std::vector<Step> steps;
    Pairs pairs;
    // Lines it must log, and lines it must not.
    std::vector<std::string> lines = {};
    std::vector<std::string> absent = {};
    std::vector<std::string> errors = {};
    int capacity = 8;
    // What the matches it judged came to, in order, where the case says.
    std::vector<std::string> judgedAs = {};
    // Players that come together: which of them shows first that it reads,
    // and so which is paired where, is the draw of their intervals. The
    // pairs are compared with these as one, in any order.
    std::vector<int> together = {};
};

// Players that register together and each show that they read as their
// intervals bring them, in whatever order that is.
std::vector<Step> comeTogether(const std::vector<int>& players) {
    std::vector<Step> steps;
    for (int n : players) steps.push_back(reg(n));
    steps.push_back(eachKeepsInterval(players));
    return steps;
}

// The pairs with the players named as one, in order.
Pairs asOne(Pairs pairs, const std::vector<int>& together) {
    if (together.empty()) return pairs;
    const auto one = [&](int n) {
        return std::find(together.begin(), together.end(), n) != together.end() ? -1 : n;
    };
    for (auto& [host, guest] : pairs) {
        host = one(host);
        guest = one(guest);
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

class MatchmakerRules : public ::testing::Test {
protected:
    // Plays each case on a fresh matchmaker and checks what it did.
    void expectEach(const std::vector<RuleCase>& cases) {
        for (const RuleCase& c : cases) {
            Replies replies;
            Matchmaker::Settings settings;
            settings.capacity = c.capacity;
            Matchmaker matchmaker(settings, replies);
            Script script(matchmaker, replies);
            for (const Step& step : c.steps) script.play(step);
            // The matches held back for hosts from the line go out.
            matchmaker.advance(script.now + MatchRules::HOST_MATCH_DELAY);
            EXPECT_EQ(asOne(c.pairs, c.together), asOne(replies.pairs, c.together)) << c.name;
            for (const std::string& line : c.lines) {
                EXPECT_GE(replies.linesWith(line), 1u) << c.name << ": no line " << line;
            }
            for (const std::string& line : c.absent) {
                EXPECT_EQ(0u, replies.linesWith(line)) << c.name << ": a line " << line;
            }
            EXPECT_EQ(c.errors, replies.errors) << c.name;
            if (!c.judgedAs.empty()) {
                EXPECT_EQ(c.judgedAs, replies.judgedAs) << c.name;
            }
        }
    }

    // Plays steps on one matchmaker, on a clock of its own.
    struct Script {
        Script(Matchmaker& matchmaker, Replies& replies)
            : matchmaker(matchmaker), replies(replies) {}

        Matchmaker& matchmaker;
        Replies& replies;
        double now = 0.0;
        std::unordered_map<uint64_t, double> lastSent;
        // What the sessions send unasked while the script sends nothing else
        // from them and no match comes to them, as the game's session does:
        // one in line, whose last datagram was a waiting heartbeat that kept
        // its interval, says it still waits at its interval; a running host
        // with room that showed it reads by a report that kept its interval
        // reports its game again at its interval. By endpoint: its next
        // heartbeat, the matches sent to it by its last, and when it is due;
        // and the same by when each is due, the soonest first.
        struct Unasked {
            Step next;
            int matches;
            double due;
        };
        std::map<uint64_t, Unasked> unasked;
        std::set<std::pair<double, uint64_t>> byDue;
        std::set<uint64_t> keptAReport;
        // The game each endpoint registered for, which its later heartbeats
        // name too.
        std::unordered_map<uint64_t, Step> registered;

        void play(const Step& step) {
            if (step.kind == Step::WAIT) {
                const double until = now + step.after;
                heardUntil(until);
                now = until;
                matchmaker.advance(now);
                return;
            }
            if (step.kind == Step::FALLS_SILENT) {
                sendsNothingUnasked(step.from);
                return;
            }
            if (step.kind == Step::EACH_KEEPS_INTERVAL) {
                for (const NetAddress& from : step.each) sendsNothingUnasked(from);
                // The next heartbeat of each, by when it is due.
                std::multimap<double, std::pair<NetAddress, size_t>> due;
                const auto next = [&](const NetAddress& from, size_t round) {
                    if (round == step.rounds.size()) return;
                    Step one = step;
                    one.after = step.rounds[round];
                    due.emplace(dueOf(one, from), std::make_pair(from, round));
                };
                for (const NetAddress& from : step.each) next(from, 0);
                while (!due.empty()) {
                    const auto [time, heartbeat] = *due.begin();
                    due.erase(due.begin());
                    const NetAddress& from = heartbeat.first;
                    Step one = step.players > 0 ? report(from, step.players, step.most, 0.0)
                                                : waiting(from, 0.0);
                    ASSERT_GE(time, now) << "a heartbeat that keeps its interval comes in order";
                    heardUntil(time);
                    now = time;
                    const int matches = replies.matchesTo[keyOf(from)];
                    send(one);
                    if (one.kind == Step::REPORT) {
                        one.bKeepsInterval = true;
                        reportsAtInterval(one, matches);
                    }
                    next(from, heartbeat.second + 1);
                }
                return;
            }
            sendsNothingUnasked(step.from);
            if (step.bKeepsInterval) {
                const double due = dueOf(step, step.from);
                ASSERT_GE(due, now) << "a heartbeat that keeps its interval comes in order";
                heardUntil(due);
                now = due;
            } else {
                const double at = now + step.after;
                heardUntil(at);
                now = at;
            }
            const int matches = replies.matchesTo[keyOf(step.from)];
            send(step);
            if (step.bKeepsInterval && step.kind == Step::WAITING) waitsInLine(step.from, matches);
            if (step.kind == Step::REPORT) reportsAtInterval(step, matches);
            if (step.bThenReads) play(keepsInterval(step.from));
        }

        // Its heartbeat came with the matches given sent to it before.
        void waitsInLine(const NetAddress& from, int matchesBefore) {
            sendsUnasked(keepsInterval(from), matchesBefore);
        }

        void reportsAtInterval(const Step& report, int matchesBefore) {
            const uint64_t key = keyOf(report.from);
            if (report.bKeepsInterval) keptAReport.insert(key);
            if (!keptAReport.count(key) || report.players >= report.most) return;
            Step again = report;
            again.after = 0.0;
            again.bKeepsInterval = true;
            again.intervals = 1;
            sendsUnasked(again, matchesBefore);
        }

        void sendsUnasked(const Step& next, int matchesBefore) {
            const uint64_t key = keyOf(next.from);
            sendsNothingUnasked(next.from);
            const double due = dueOf(next);
            unasked.emplace(key, Unasked{next, matchesBefore, due});
            byDue.emplace(due, key);
        }

        void sendsNothingUnasked(const NetAddress& from) {
            const auto at = unasked.find(keyOf(from));
            if (at == unasked.end()) return;
            byDue.erase({at->second.due, at->first});
            unasked.erase(at);
        }

        // The heartbeats the sessions in line and the running hosts send
        // before the time given, in the order they come; one that a match
        // reached waits, or reports, no more unasked.
        void heardUntil(double time) {
            while (!byDue.empty() && byDue.begin()->first < time) {
                const auto [due, key] = *byDue.begin();
                Unasked& sender = unasked.at(key);
                byDue.erase(byDue.begin());
                if (replies.matchesTo[key] != sender.matches) {
                    unasked.erase(key);
                    continue;
                }
                // A match held back for it goes out first, and it sends no
                // more unasked.
                now = std::max(now, due);
                matchmaker.advance(now);
                if (replies.matchesTo[key] != sender.matches) {
                    unasked.erase(key);
                    continue;
                }
                send(sender.next);
                sender.due = dueOf(sender.next);
                byDue.emplace(sender.due, key);
            }
        }

        double dueOf(const Step& step) { return dueOf(step, step.from); }
        double dueOf(const Step& step, const NetAddress& from) {
            const uint64_t key = keyOf(from);
            return lastSent[key] + step.intervals * replies.intervals[key] + step.after;
        }

        void send(const Step& step) {
            Packet datagram(Packet::NETWORK, 256);
            if (step.kind == Step::LEAVE) {
                Message::writeLeave(datagram);
            } else if (step.kind == Step::JUNK) {
                uint8_t notARequest[] = {0x55, 0x55};
                datagram.doBytes(notARequest, sizeof notARequest);
            } else {
                const uint64_t key = keyOf(step.from);
                const bool bRegisters =
                    step.kind == Step::REGISTER || step.kind == Step::HOST_AT_ONCE;
                if (bRegisters) registered.insert_or_assign(key, step);
                const auto game = registered.find(key);
                const Step& named = bRegisters || game == registered.end() ? step : game->second;
                Message::Heartbeat h;
                h.bReplyRequested = bRegisters;
                h.bDoNotMatch = step.kind == Step::HOST_AT_ONCE;
                h.bInGame = step.kind == Step::REPORT;
                h.bFriendsGame = !named.keyword.empty();
                h.keyword = named.keyword;
                h.productId = UString(named.product);
                h.version = 3.6;
                h.playersHere = step.players;
                // A waiting session names the game it registered for.
                h.maxPlayers = step.kind == Step::WAITING ? named.most : step.most;
                Message::writeHeartbeat(datagram, h);
            }
            datagram.rewindToRead();
            datagram.address = step.from;
            lastSent[keyOf(step.from)] = now;
            matchmaker.receive(datagram, now);
            matchmaker.advance(now);
        }
    };

    EngineScope scope;
};

// ---- who comes in -------------------------------------------------------------

TEST_F(MatchmakerRules, mayComeIn) {
    expectEach({
        {"a stranger's report of a running game draws nobody",
         {report(0, 0, 255), regReads(1), regReads(2)},
         {{1, 2}},
         {"dropped 127.0.0.1:40000: not registered"}},
        {"a stranger's waiting heartbeat is dropped",
         {waiting(0), regReads(1)},
         {},
         {"dropped 127.0.0.1:40000: not registered"}},
        {"a full game forgotten for its silence comes back by its report",
         readingHostAtOnce(0, 1, 2) +
             std::vector<Step>{regReads(1), wait(100.0), report(0, 1, 2), regReads(2)},
         {{0, 1}, {0, 2}},
         {"forget 127.0.0.1:40000: silent, its game remembered"}},
        // Back within its join time, it goes as nobody's guest: it hosts the
        // next.
        {"a guest whose match was lost comes back by its waiting heartbeat",
         {regReads(0), regReads(1), keepsInterval(1), regReads(2)},
         {{0, 1}, {1, 2}}},
    });
}

// Each registration is told an interval of its own, a draw of its endpoint
// and the time it came: what other senders register meanwhile changes
// nothing of it, so a crowd of forged registrations tells a forger nothing
// of a player's interval, nor moves it.
TEST_F(MatchmakerRules, intervalOf) {
    const auto toldAt = [](double at, const std::vector<Step>& before, int n) {
        Replies replies;
        Matchmaker matchmaker(Matchmaker::Settings(), replies);
        Script script(matchmaker, replies);
        for (const Step& step : before) script.play(step);
        // The same reading of the clock, to the bit, with a crowd or none.
        script.now = at;
        script.play(reg(n, 4, 0.0));
        return replies.intervals[keyOf(player(n))];
    };
    std::vector<Step> crowd;
    for (int n = 100; n < 1100; ++n) crowd.push_back(reg(n, 4, 0.001));
    std::vector<double> told;
    for (int n = 0; n < 8; ++n) {
        const double alone = toldAt(10.0, {}, n);
        EXPECT_GE(alone, MatchRules::intervalsFrom(true, INTERVAL));
        EXPECT_LE(alone, MatchRules::intervalsTo(true, INTERVAL));
        EXPECT_EQ(alone, toldAt(10.0, crowd, n)) << "player " << n << " after a crowd";
        told.push_back(alone);
    }
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told.end(), std::adjacent_find(told.begin(), told.end())) << "each its own";
    // A registration again from the same endpoint, as a session sends while
    // no reply reached it, is a draw of its own: a gap that kept the last
    // one's interval keeps this one's only at a guess's odds.
    for (int n = 0; n < 8; ++n) {
        Replies replies;
        Matchmaker matchmaker(Matchmaker::Settings(), replies);
        Script script(matchmaker, replies);
        script.now = 10.0;
        script.play(reg(n, 4, 0.0));
        const double first = replies.intervals[keyOf(player(n))];
        script.play(reg(n, 4, 3.0));
        EXPECT_NE(first, replies.intervals[keyOf(player(n))]) << "player " << n << " again";
    }
}

// Eight friends games, each alone in its keyword and of a /16 of its own,
// fill the eight places; then each sends what the case says, and a newcomer
// registers.
std::vector<Step> eightGamesThatWait(const std::vector<Step>& heartbeats) {
    std::vector<Step> steps;
    for (int n = 0; n < 8; ++n) steps.push_back(friends(n, ("alone" + std::to_string(n)).c_str()));
    steps.insert(steps.end(), heartbeats.begin(), heartbeats.end());
    steps.push_back(friends(8, "newcomer"));
    return steps;
}

const std::vector<int> EIGHT = {0, 1, 2, 3, 4, 5, 6, 7};

// Whether the eight read the replies shows in what a newcomer meets: a
// place of one that does not read goes to it while there is one, and only
// where all eight read, a reader's.
const std::string READER_GAVE_WAY = "it went to 127.8.0.1:40008";
const std::string GAVE_WAY_UNREAD =
    "it went to 127.8.0.1:40008, neither having shown that it reads the replies";

TEST_F(MatchmakerRules, readsReplies) {
    std::vector<Step> serverInterval = {waiting(0, INTERVAL)};
    for (int n = 1; n < 8; ++n) serverInterval.push_back(waiting(n, 0.0));
    const double slowLink = MatchRules::LINK_ROUND_TRIP_MOST;
    // Early by more than the window: it keeps neither one interval nor two.
    const double early = -MatchRules::HEARTBEAT_WINDOW - 0.1;
    const auto reads = [](const char* name, const std::vector<Step>& heartbeats) {
        return RuleCase{
            name, eightGamesThatWait(heartbeats), {}, {READER_GAVE_WAY}, {GAVE_WAY_UNREAD}};
    };
    const auto readsNot = [](const char* name, const std::vector<Step>& heartbeats) {
        return RuleCase{name, eightGamesThatWait(heartbeats), {}, {GAVE_WAY_UNREAD}};
    };
    expectEach({
        reads("a heartbeat that keeps its own interval shows it reads the replies",
              {eachKeepsInterval(EIGHT, MatchRules::HEARTBEAT_LATE - 0.1)}),
        reads("so does one two intervals on, one heartbeat lost",
              {eachKeepsInterval(EIGHT, 0.0, 2)}),
        readsNot("one that keeps the server's own shows nothing", serverInterval),
        readsNot("nor one early, timed from the registered reply",
                 {eachKeepsInterval(EIGHT, -MatchRules::HEARTBEAT_EARLY - 0.1)}),
        readsNot("the first after the reply, across a slow link's round trip, shows nothing yet",
                 {eachKeepsInterval(EIGHT, slowLink)}),
        reads("and the next one, judged from it, shows it: the round trip is not in the gap",
              {eachKeepsIntervalIn(EIGHT, {slowLink, 2.0 * 0.2})}),
        reads("one that missed it reads once more that kept it follow",
              {eachKeepsIntervalIn(EIGHT, {early, 0.0, 0.0})}),
        readsNot("but not after as many", {eachKeepsIntervalIn(EIGHT, {early, 0.0})}),
        readsNot("a registration shows its reading anew",
                 {eachKeepsInterval(EIGHT), friends(0, "alone0", 1.0)}),
    });
}

// A running host's reports a second after a join or a leave, or 5 s after a
// match, are timed by them: they show nothing. Those it sends each interval
// while nothing happens are judged as a waiting heartbeat is, and a guess
// that misses costs as much.
TEST_F(MatchmakerRules, isTimedByItsInterval) {
    const auto eightHostsThen = [](const std::vector<Step>& reports) {
        std::vector<Step> steps;
        for (int n = 0; n < 8; ++n) {
            Step game = atOnce(n);
            game.keyword = "alone" + std::to_string(n);
            steps.push_back(game);
        }
        for (int n = 0; n < 8; ++n) steps.push_back(report(n, 1, 4, 1.1 / 8));
        steps.insert(steps.end(), reports.begin(), reports.end());
        steps.push_back(friends(8, "newcomer"));
        return steps;
    };
    std::vector<Step> eachMisses;
    for (int n = 0; n < 8; ++n) eachMisses.push_back(report(n, 1, 4, 3.0 / 8));
    expectEach({
        {"a report of the same game an interval after the last shows it reads",
         eightHostsThen({eachReportKeepsInterval(EIGHT, 1)}),
         {},
         {READER_GAVE_WAY},
         {GAVE_WAY_UNREAD}},
        {"a report of a changed game shows nothing, at whatever time",
         eightHostsThen({eachReportKeepsInterval(EIGHT, 2)}),
         {},
         {GAVE_WAY_UNREAD}},
        {"a report that misses the interval costs what one that keeps it gives",
         eightHostsThen(eachMisses + std::vector<Step>{eachReportKeepsInterval(EIGHT, 1)}),
         {},
         {GAVE_WAY_UNREAD}},
    });
}

// Places run out: who gives way to whom by what each has shown, then by the
// rule of the address hierarchy.
TEST_F(MatchmakerRules, placesGoByWhatWasShown) {
    std::vector<Step> routerGames;
    for (int n = 0; n < 7; ++n) {
        Step step = reg(behind(0, 100 + n));
        step.keyword = "router" + std::to_string(n);
        routerGames.push_back(step);
    }
    // Seven senders each register and report a game a moment later, as a
    // flood does from forged sources: the report shows nothing.
    std::vector<Step> reportedAfterRegistering;
    for (int n = 10; n < 17; ++n) {
        reportedAfterRegistering.push_back(reg(n));
        reportedAfterRegistering.push_back(report(n, 1, 4, 0.01));
    }
    // Each shows in turn that it reads, as does the other player.
    const double slowLink = MatchRules::LINK_ROUND_TRIP_MOST;
    Step routerRead{Step::EACH_KEEPS_INTERVAL, NetAddress(), 0.0};
    routerRead.rounds = {0.0};
    for (int n = 0; n < 7; ++n) routerRead.each.push_back(behind(0, 100 + n));
    routerRead.each.push_back(player(1));
    const std::vector<Step> routerHeard = {routerRead};
    Step routerNewcomer = reg(behind(0, 107));
    routerNewcomer.keyword = "router7";
    // Player 0 registers first and shows that it reads last: its first
    // heartbeat comes late, as over a slow link, and shows nothing; the
    // next keeps its interval. The others each read in turn before.
    std::vector<Step> allReadZeroLast = {friends(0, "alone0")};
    for (int n = 1; n < 8; ++n) {
        allReadZeroLast.push_back(friendsReads(n, ("alone" + std::to_string(n)).c_str()));
        allReadZeroLast.push_back(fallsSilent(n));
    }
    allReadZeroLast =
        allReadZeroLast + std::vector<Step>{waiting(0), keepsInterval(0), friends(8, "newcomer")};
    expectEach({
        {"a registration takes the place of the oldest that said nothing since, of any network",
         eightGamesThatWait({}),
         {},
         {"lost place 127.0.0.1:40000: it went to 127.8.0.1:40008"}},
        // A heartbeat that shows nothing is as cheap from a forged source
        // as the registration before it.
        {"one heard since that shows nothing gives way as a registration, in the order it came",
         eightGamesThatWait({keepsInterval(0, slowLink)}),
         {},
         {"lost place 127.0.0.1:40000: it went to 127.8.0.1:40008"}},
        {"a registration keeps its place against later senders that reported since",
         reportedAfterRegistering +
             std::vector<Step>{reg(0), reg(17, 4, 0.1), report(17, 1, 4, 0.01)},
         {},
         {"lost place 127.10.0.1:40010: it went to 127.17.0.1:40017"},
         {"lost place 127.0.0.1:40000"}},
        {"among readers, the newest of the network that holds the most gives way",
         routerGames + std::vector<Step>{friends(1, "other")} + routerHeard +
             std::vector<Step>{friends(2, "newcomer")},
         {},
         {"lost place 127.0.0.1:40106: it went to 127.2.0.1:40002"}},
        {"one of that network takes the place of the one heard from longest ago",
         routerGames + std::vector<Step>{friends(1, "other")} + routerHeard +
             std::vector<Step>{routerNewcomer},
         {},
         // Router game 1's interval, the shortest, brought its heartbeat
         // first.
         {"lost place 127.0.0.1:40101: it went to 127.0.0.1:40107"}},
        {"one whose heartbeats guess gives way before any registration",
         eightGamesThatWait({waiting(3, 1.0)}),
         {},
         {"lost place 127.3.0.1:40003: it went to 127.8.0.1:40008"}},
        // The others read; 0's first heartbeat comes later than two of any
        // interval, and shows nothing.
        {"one that comes back by its heartbeat takes the place of a registration",
         eightGamesThatWait(std::vector<Step>{
             eachKeepsIntervalIn({1, 2, 3, 4, 5, 6, 7}, {slowLink, 0.0}), waiting(0)}) +
             std::vector<Step>{waiting(0, 1.0)},
         {},
         {"lost place 127.0.0.1:40000: it went to 127.8.0.1:40008",
          "lost place 127.8.0.1:40008: it went to 127.0.0.1:40000"}},
        {"where all read the replies, the one heard from longest ago gives way: a forger's "
         "lucky guesses keep no newcomer out",
         allReadZeroLast,
         {},
         {"lost place 127.1.0.1:40001: it went to 127.8.0.1:40008"},
         {"neither having shown"}},
    });
}

TEST_F(MatchmakerRules, mayBeAnsweredNow) {
    Replies replies;
    Matchmaker matchmaker(Matchmaker::Settings(), replies);
    Script script(matchmaker, replies);
    for (int i = 0; i < 1000; ++i) script.play(reg(0, 4, 0.01));
    EXPECT_GE(replies.registered, 9);
    EXPECT_LE(replies.registered, 10);
    EXPECT_EQ(1u, replies.linesWith("register 127.0.0.1:40000"));
}

TEST_F(MatchmakerRules, countsHeld) {
    expectEach({
        {"a host's room is held to a game's four players, its own among them",
         readingHostAtOnce(0, 0, 255) +
             std::vector<Step>{regReads(1), report(0, 2, 255, 4.0), wait(JOIN_TIME), regReads(2),
                               report(0, 3, 255, MatchRules::NAMED_AFTER), regReads(3),
                               regReads(4), regReads(5)},
         {{0, 1}, {0, 2}, {0, 3}, {4, 5}},
         {"host 127.0.0.1:40000: 1 of 4 players"}},
    });
}

// ---- pairing ----------------------------------------------------------------

TEST_F(MatchmakerRules, newestGuest) {
    expectEach({
        {"of three, the second is the first's guest; the third waits",
         {regReads(0), regReads(1), regReads(2)},
         {{0, 1}}},
        {"the fourth is the third's",
         {regReads(0), regReads(1), regReads(2), regReads(3)},
         {{0, 1}, {2, 3}}},
    });
}

// Host 0 at once, proven by its first guest (player 1, counted, and past
// its join time), with two places left.
// A host that showed that it reads lets its guest in: it is proven.
std::vector<Step> provenWithTwoPlaces() {
    return readingHostAtOnce(0) +
           std::vector<Step>{regReads(1), report(0, 2, 4, 4.0), wait(JOIN_TIME)};
}

TEST_F(MatchmakerRules, newHostFor) {
    // Host 5 at once shows that it reads the replies; host 7 too, an
    // interval later (a heartbeat lost).
    const auto reads = [](int n, int intervals) {
        Step step = reportKeepingInterval(n, 1);
        step.intervals = intervals;
        return step;
    };
    // Player 20, of the /16 127.250, is to host player 21, and leaves before
    // its match could come; 21 gives up. Host 22 of that /16 shows that it
    // reads the replies.
    Step reads22 = report(player(22, 2, 0), 1, 4, 0.0);
    reads22.bKeepsInterval = true;
    // A friends game of their own, so that 21 is not sent to a proven host.
    Step twenty = regReads(player(20, 1, 0));
    twenty.keyword = "failed";
    const std::vector<Step> failedOfItsSixteen = {twenty, friendsReads(21, "failed"),
                                                  leave(player(20, 1, 0), 1.0), leave(21, 7.0)};
    // Four guests on their way at once: they come together.
    RuleCase fewAtOnce{"within the game's unproven hosts' guests at once",
                       provenWithTwoPlaces() + hostAtOnce(5) + hostAtOnce(6) + hostAtOnce(7) +
                           hostAtOnce(8) +
                           std::vector<Step>{eachReportKeepsInterval({5, 6, 7, 8}, 1)} +
                           comeTogether({10, 11, 12, 13}),
                       {{0, 1}, {5, 10}, {6, 11}, {7, 12}, {0, 13}}};
    fewAtOnce.together = {10, 11, 12, 13};
    expectEach({
        {"a new host that reads gets its first guest before a proven host with room",
         provenWithTwoPlaces() + hostAtOnce(5) + std::vector<Step>{reads(5, 1), regReads(6)},
         {{0, 1}, {5, 6}}},
        {"one that has not shown it reads waits while a proven host has room",
         provenWithTwoPlaces() + hostAtOnce(5) + std::vector<Step>{regReads(6)},
         {{0, 1}, {0, 6}}},
        {"one at a time",
         provenWithTwoPlaces() + hostAtOnce(5) +
             std::vector<Step>{reads(5, 1), regReads(6), regReads(7)},
         {{0, 1}, {5, 6}, {0, 7}}},
        {"not while a registrant in line may host the guest",
         provenWithTwoPlaces() + hostAtOnce(5) + hostAtOnce(7) +
             std::vector<Step>{reads(5, 1), reads(7, 2), regReads(2), thenReads(regAgain(2)),
                               fallsSilent(2), regReads(3)},
         {{0, 1}, {5, 2}, {0, 3}}},
        fewAtOnce,
        {"nor for a player whose guest did not get into an unproven host, for its retry time",
         provenWithTwoPlaces() + hostAtOnce(5) + hostAtOnce(6) +
             std::vector<Step>{eachReportKeepsInterval({5, 6}, 1), regReads(10), leave(10, 8.0),
                               regReads(behind(10, 110))},
         {{0, 1}, {5, 10}, {0, 110}}},
        {"nor one of a /16 that failed a match",
         provenWithTwoPlaces() + failedOfItsSixteen + hostAtOnce(player(22, 2, 0)) +
             std::vector<Step>{reads22, regReads(6)},
         {{0, 1}, {0, 6}}},
    });
}

TEST_F(MatchmakerRules, provenHostFor) {
    // Player 2, sent to host 0 and registered again, may not go as a guest
    // within a join time: it waits in line to host.
    expectEach({
        {"a proven host with room takes the newcomer before the earliest in line",
         provenWithTwoPlaces() +
             std::vector<Step>{regReads(2), report(0, 2, 4, 1.0), thenReads(regAgain(2)),
                               regReads(3)},
         {{0, 1}, {0, 2}, {0, 3}}},
    });
}

TEST_F(MatchmakerRules, earliestInLineFor) {
    expectEach({
        {"the registrant that waited longest hosts", {regReads(0), regReads(1)}, {{0, 1}}},
        {"a registrant passed over keeps its place",
         {friendsReads(0, "red"), regReads(1), friendsReads(2, "red")},
         {{0, 2}}},
    });
}

TEST_F(MatchmakerRules, unprovenHostFor) {
    std::vector<Step> fiveHosts;
    for (int n = 0; n < 5; ++n) fiveHosts = fiveHosts + readingHostAtOnce(n);
    // Five guests on their way at once: they come together.
    RuleCase fewAtOnce{
        "the unproven hosts of a game, of whatever networks, have a few guests on their way",
        fiveHosts + comeTogether({10, 11, 12, 13, 14}),
        {{0, 10}, {1, 11}, {2, 12}, {13, 14}}};
    fewAtOnce.together = {10, 11, 12, 13, 14};
    // The last shows that it reads within a join time of the first's match:
    // within two of the longest short intervals and the steps between.
    RuleCase ownAddress{
        "a guest of the host's own address risks nobody else's",
        fiveHosts + comeTogether({10, 11, 12}) + std::vector<Step>{regReads(behind(3, 103))},
        {{0, 10}, {1, 11}, {2, 12}, {3, 103}}};
    ownAddress.together = {10, 11, 12};
    expectEach({
        {"a host that let nobody in yet gets a guest that nobody else takes",
         readingHostAtOnce(0) + std::vector<Step>{regReads(1)},
         {{0, 1}}},
        fewAtOnce,
        {"only one that showed it reads the replies takes guests, also once it is no new host",
         hostAtOnce(0) + readingHostAtOnce(1) +
             std::vector<Step>{regReads(2), report(1, 2, 4, MatchRules::NAMED_AFTER), regReads(3)},
         {{1, 2}, {1, 3}}},
        // A liar that guessed its interval would take a guest for each
        // place it claims: one guess costs one player's try.
        {"one guest at a time: the next goes once its count named the last",
         readingHostAtOnce(1) + std::vector<Step>{regReads(2), regReads(3)},
         {{1, 2}}},
        {"a player whose guest did not get into one goes to none for its retry time",
         readingHostAtOnce(0) + std::vector<Step>{regReads(1), leave(1, 8.0)} +
             readingHostAtOnce(2) + std::vector<Step>{regReads(behind(1, 101)), regReads(3)},
         {{0, 1}, {101, 3}}},
        ownAddress,
    });
}

TEST_F(MatchmakerRules, mayGoAsGuest) {
    // Player 0, sent to host 10, says it still waits at its interval (its
    // match was lost) while host 11 has room; or it registers again at once,
    // and may go to host 10 again.
    const std::vector<Step> twoHosts = readingHostAtOnce(10) + readingHostAtOnce(11);
    expectEach({
        {"a sender goes as a guest once in a join time; meanwhile it waits to host",
         twoHosts + std::vector<Step>{regReads(0), keepsInterval(0), regReads(5)},
         {{10, 0}, {0, 5}}},
        {"one that registers again before it could have tried its host never read its match",
         readingHostAtOnce(10) + std::vector<Step>{regReads(0), regReads(0)},
         {{10, 0}, {10, 0}}},
    });
}

TEST_F(MatchmakerRules, mayGoTo) {
    // A guest of player 1's /16 (another address) and one of player 2's.
    const NetAddress ofOne(player(1).getIP() + 256, 41001);
    const NetAddress ofTwo(player(2).getIP() + 256, 41002);
    expectEach({
        {"a guest that registers again is not sent to its last host; another of its address is",
         readingHostAtOnce(0) + std::vector<Step>{regReads(1), report(0, 2, 4, 4.0),
                                                  report(0, 1, 4, 4.0), regReads(1, 4, JOIN_TIME),
                                                  regReads(behind(1, 1001))},
         {{0, 1}, {0, 1001}}},
        {"a host keeps a /16 away whose guest its report named as not come",
         readingHostAtOnce(0) +
             std::vector<Step>{regReads(1), report(0, 1, 4, MatchRules::NAMED_AFTER),
                               wait(JOIN_TIME), regReads(ofTwo), regReads(ofOne)},
         {{0, 1}, {0, 1002}},
         {"failed match: counted against 127.1.0.1"}},
    });
}

// Guests that come together are on their way at once: each after the
// first goes as the room its host has left allows.
TEST_F(MatchmakerRules, roomOf) {
    // Proven host 0 of three places, guest 1 on its way: players 2 and 3 of
    // the host's own address may come while it is, and 2 takes the last
    // place; player 4, of another address, would not go while a guest is on
    // its way.
    RuleCase onItsWay{"a guest on its way takes a place until its host counts it",
                      provenHostAtOnce(0, 1, 3) +
                          std::vector<Step>{regReads(1), report(0, 1, 3), regReads(behind(0, 2)),
                                            regReads(behind(0, 3)), regReads(4)},
                      {{0, PROVER}, {0, 1}, {0, 2}, {3, 4}}};
    RuleCase reported{"beside the players its host reported, however many came since its guests",
                      readingHostAtOnce(0) +
                          std::vector<Step>{regReads(1), report(0, 2, 4, 4.0), report(0, 3)} +
                          comeTogether({2, 3, 4}),
                      {{0, 1}, {0, 2}, {3, 4}}};
    reported.together = {2, 3, 4};
    // Its one free place taken, the host counts its guest and then reports
    // it gone: while the guest counts against it, within its join time, it
    // has no room for the next two (who come within the longest short
    // interval and the host's report 4 s after the match); once the guest
    // is judged, it has.
    RuleCase gone{
        "a host that reports its guests and then reports them gone gets no more in "
        "their join time than it had free places",
        readingHostAtOnce(0, 3, 4) +
            std::vector<Step>{regReads(1), report(0, 4, 4, 4.0), report(0, 3, 4)} +
            comeTogether({2, 3}) + std::vector<Step>{wait(JOIN_TIME), report(0, 3, 4), regReads(4)},
        {{0, 1}, {2, 3}, {0, 4}}};
    gone.together = {2, 3};
    expectEach({
        onItsWay,
        // Each guest on its way, to a proven host as to any: what proved
        // the host, its count or its full game's silence, two lucky readers
        // paired with each other can give.
        {"a proven host has one guest of another address on its way at a time",
         provenHostAtOnce(0) + std::vector<Step>{regReads(1), regReads(2), regReads(3)},
         {{0, PROVER}, {0, 1}, {2, 3}}},
        reported,
        {"a guest in the last place of a host that says nothing takes it",
         readingHostAtOnce(0, 1, 2) + std::vector<Step>{regReads(1),
                                                        wait(MatchRules::REPORT_AFTER_MATCH),
                                                        regReads(2), regReads(3)},
         {{0, 1}, {2, 3}},
         {"silent 127.0.0.1:40000: counted as full until it reports"}},
        // Host 0, proven, of three places, is sent guest 1 and then guest 2
        // into its last place; its report of guest 1 comes 1.5 s after
        // guest 2 was sent, before guest 2 could have tried it. The game is
        // full once guest 2 is in, and says nothing: a newcomer goes to
        // nobody.
        {"a report before a guest could have joined says nothing of it",
         provenHostAtOnce(0, 1, 3) + std::vector<Step>{regReads(1), regReads(2),
                                                       report(0, 2, 3, 1.5), fallsSilent(0),
                                                       wait(JOIN_TIME), regReads(3)},
         {{0, PROVER}, {0, 1}, {0, 2}}},
        {"a guest named as not come takes none",
         readingHostAtOnce(0, 1, 2) +
             std::vector<Step>{regReads(1), report(0, 1, 2, MatchRules::NAMED_AFTER), regReads(2)},
         {{0, 1}, {0, 2}}},
        gone,
    });
}

TEST_F(MatchmakerRules, mayTakeGuests) {
    expectEach({
        {"a host whose guest did not get in rests",
         readingHostAtOnce(0) +
             std::vector<Step>{regReads(1), leave(1, 8.0), regReads(2), regReads(3)},
         {{0, 1}, {2, 3}},
         {"rest 127.0.0.1:40000: a guest it was sent did not get in"}},
        // Player 2 waits in line as host 0 fails player 1 and shows anew,
        // within its rest, that it reads; player 3, who comes later, goes
        // to the player that waited rather than to a game that let nobody in.
        {"a host that shows anew that it reads takes no guest while it rests",
         readingHostAtOnce(0) + std::vector<Step>{regReads(1), regReads(2), leave(1, 8.0),
                                                  report(0, 1), reportKeepingInterval(0, 1),
                                                  regReads(3)},
         {{0, 1}, {2, 3}}},
        // It failed its match having shown that it reads: it shows it anew.
        {"after its rest, it takes guests again",
         readingHostAtOnce(0) + std::vector<Step>{regReads(1), leave(1, 8.0),
                                                  wait(MatchRules::HOST_REST), report(0, 1),
                                                  reportKeepingInterval(0, 1), regReads(2)},
         {{0, 1}, {0, 2}}},
        {"a registrant told to host takes more once its game runs",
         {regReads(0), regReads(1), regReads(2), regReads(3), report(0, 2, 4, 4.0), regReads(4)},
         {{0, 1}, {2, 3}, {0, 4}}},
        {"a full game takes nobody",
         readingHostAtOnce(0, 2, 2) + std::vector<Step>{regReads(1), regReads(2)},
         {{1, 2}}},
        // Its reports an interval apart keep it; two of them missed, it
        // is not there for a guest to try.
        {"a game with room that stopped reporting takes nobody",
         readingHostAtOnce(0) + std::vector<Step>{fallsSilent(0), wait(60.0), regReads(1),
                                                  regReads(2)},
         {{1, 2}}},
        {"until it reports again",
         readingHostAtOnce(0) + std::vector<Step>{fallsSilent(0), wait(60.0), report(0, 1),
                                                  regReads(1)},
         {{0, 1}}},
    });
}

// ---- judging a guest sent -----------------------------------------------------

TEST_F(MatchmakerRules, arrivalsNamed) {
    // Host 0, proven, is sent players 1 and 2 of its own address at once
    // (a guest of another address goes to a host with none on its way), and
    // reports after they could have come; another player of the host's /16
    // comes once they are judged. The host's report before them keeps it
    // heard while they show that they read.
    const NetAddress ofTheHosts(player(0).getIP() + 256, 41001);
    const auto twoThenReports = [&](std::vector<int> counts) {
        Step readTogether{Step::EACH_KEEPS_INTERVAL, NetAddress(), 0.0};
        readTogether.rounds = {0.0};
        readTogether.each = {behind(0, 1), behind(0, 2)};
        std::vector<Step> steps =
            provenHostAtOnce(0) +
            std::vector<Step>{report(0, 1), reg(behind(0, 1)), reg(behind(0, 2)), readTogether};
        double after = MatchRules::NAMED_AFTER;
        for (int players : counts) {
            steps.push_back(report(0, players, 4, after));
            after = 1.0;
        }
        return steps + std::vector<Step>{wait(JOIN_TIME), regReads(ofTheHosts)};
    };
    // Which of the two shows first that it reads is the draw of their
    // intervals.
    const auto together = [](RuleCase c) {
        c.together = {1, 2};
        return c;
    };
    expectEach({
        together({"a count up by as many as were on their way names them all come",
         twoThenReports({3}),
         {{0, PROVER}, {0, 1}, {0, 2}, {0, 1001}},
         {},
         {"failed match"}}),
        together({"a count unchanged names them not come",
         twoThenReports({1}),
         {{0, PROVER}, {0, 1}, {0, 2}},
         {"failed match: counted against 127.0.0.1"}}),
        together({"a count up by fewer names nobody: any may be the one that came",
         twoThenReports({2}),
         {{0, PROVER}, {0, 1}, {0, 2}, {0, 1001}},
         {},
         {"failed match"}}),
        // The later report, the same a second on, misses the host's
        // interval; proven, the host takes the next guest all the same.
        together({"nor does a later count: the partial one named nobody",
         twoThenReports({2, 2}),
         {{0, PROVER}, {0, 1}, {0, 2}, {0, 1001}},
         {},
         {"failed match"}}),
        {"a report a slow link brings before the guest's join names nobody not come",
         readingHostAtOnce(0) +
             std::vector<Step>{regReads(1), report(0, 1, 4, 5.0 + MatchRules::LINK_ROUND_TRIP_MOST),
                               report(0, 2, 4, 1.5), wait(JOIN_TIME), regReads(behind(1, 1001))},
         {{0, 1}, {0, 1001}},
         {},
         {"failed match"}},
        {"a count that went down names nobody: a player that left may hide one that came",
         readingHostAtOnce(0, 2) + std::vector<Step>{regReads(1), report(0, 1, 4, 5.0),
                                                     wait(JOIN_TIME), regReads(behind(1, 1001))},
         {{0, 1}, {0, 1001}},
         {},
         {"failed match"}},
    });
}

TEST_F(MatchmakerRules, outcomeOf) {
    // Players 1 and 2 are matched from the line (player 1 hosts), or player 2
    // is sent to player 1's running game, each once it has shown that it
    // reads; then each does as the case says. A host told to host gets its
    // match HOST_MATCH_DELAY after its guest, and waits for it
    // HOST_WAITS_FOR_GUEST; a guest gives up once its tries end,
    // GUEST_BACK_AFTER after its match.
    const double hostGivesUp =
        MatchRules::HOST_MATCH_DELAY + MatchRules::HOST_WAITS_FOR_GUEST + 0.1;
    const double guestGivesUp = MatchRules::GUEST_BACK_AFTER + 0.1;
    const std::vector<Step> fromTheLine = {friendsReads(1, "a"), friendsReads(2, "a")};
    const std::vector<Step> toTwoPlaces = {regReads(1, 2), regReads(2, 2)};
    const std::vector<Step> toAReadingGame = readingHostAtOnce(1) + std::vector<Step>{regReads(2)};
    const std::string againstHost = "failed match: counted against 127.1.0.1";
    const std::string againstGuest = "failed match: counted against 127.2.0.1";
    const std::string hostRests = "rest 127.1.0.1:40001";
    Step elsewhere = reg(behind(2, 102), 4, 8.0);
    elsewhere.keyword = "elsewhere";
    // What the match came to, as the log's summary counts it, where a side
    // said nothing of it.
    const auto judged = [](RuleCase c, std::vector<std::string> as) {
        c.judgedAs = std::move(as);
        return c;
    };
    const std::string guestSilent = "a guest that reads never answered";
    expectEach({
        // What a sender that cannot read sends after its match, which a
        // lucky guess of its interval won it. Its host, not told yet, is
        // told of no match.
        judged({"a guest that says it still waits 10 ms after its match never kept it",
                fromTheLine + std::vector<Step>{waiting(2, 0.01), wait(JOIN_TIME)},
                {},
                {againstGuest},
                {againstHost}},
               {guestSilent}),
        judged({"nor one that leaves before its tries could end",
                fromTheLine + std::vector<Step>{leave(2, 1.0), wait(JOIN_TIME)},
                {},
                {againstGuest},
                {againstHost}},
               {guestSilent}),
        {"a registration again from its endpoint, as of a session whose reply was lost: "
         "nobody knows",
         fromTheLine + std::vector<Step>{friends(2, "a", 3.0), wait(JOIN_TIME)},
         {{1, 2}},
         {},
         {againstHost, againstGuest}},
        judged({"a host's wait that ends as only its match told it shows that it read it",
                fromTheLine + std::vector<Step>{leave(1, hostGivesUp), wait(JOIN_TIME)},
                {{1, 2}},
                {againstGuest},
                {againstHost}},
               {guestSilent}),
        {"a host told to host that leaves before its match came failed its guest",
         fromTheLine + std::vector<Step>{leave(1, 1.0), leave(2, guestGivesUp), wait(JOIN_TIME)},
         {},
         {againstHost},
         {againstGuest}},
        {"the guest gave up, the host said nothing: the guest did not get in",
         fromTheLine + std::vector<Step>{leave(2, guestGivesUp), wait(JOIN_TIME)},
         {{1, 2}},
         {againstHost, hostRests},
         {againstGuest}},
        {"both gave up: neither is to blame",
         fromTheLine + std::vector<Step>{leave(1, hostGivesUp), leave(2, 1.4), wait(JOIN_TIME)},
         {{1, 2}},
         {},
         {againstHost, againstGuest}},
        {"neither said anything where a game with room reports: neither kept it",
         fromTheLine + std::vector<Step>{wait(JOIN_TIME + 1.0)},
         {{1, 2}},
         {againstHost, againstGuest}},
        {"neither said anything, the game full: the guest came",
         toTwoPlaces + std::vector<Step>{wait(JOIN_TIME + 1.0)},
         {{1, 2}},
         {},
         {"failed match"}},
        {"an unproven host that counted its guest, which left, lets nobody in: it is blamed",
         toAReadingGame +
             std::vector<Step>{report(1, 2, 4, 4.0), report(1, 1), leave(2, 4.0), wait(JOIN_TIME)},
         {{1, 2}},
         {againstHost, hostRests},
         {againstGuest}},
        {"one a reader's guest got into before may have had its welcome lost: it loses only "
         "its proof",
         toAReadingGame + std::vector<Step>{report(1, 2, 4, 4.0), wait(JOIN_TIME), regReads(3),
                                            report(1, 3, 4, 4.0), report(1, 2), leave(3, 4.0),
                                            wait(JOIN_TIME)},
         {{1, 2}, {1, 3}},
         {},
         {againstHost, hostRests}},
        {"a host that never counted its guest, which left, did not let it in",
         toAReadingGame + std::vector<Step>{report(1, 1, 4, 4.0), leave(2, 4.0), wait(JOIN_TIME)},
         {{1, 2}},
         {againstHost, hostRests},
         {againstGuest}},
        // A lucky reader's running game that leaves in its turn, with the
        // player it was sent on its way, is no link that lost the match.
        judged({"a running game that ended with its guest on the way failed that guest",
                toAReadingGame + std::vector<Step>{leave(1, 2.0), leave(2, guestGivesUp - 2.0),
                                                   wait(JOIN_TIME)},
                {{1, 2}},
                {againstHost},
                {againstGuest}},
               {"a host that reads never answered"}),
        {"the guest's address registered again within its join time: nobody knows",
         toAReadingGame + std::vector<Step>{elsewhere, wait(JOIN_TIME)},
         {{1, 2}},
         {},
         {"failed match"}},
        {"a reading host's report named it not come, and it said nothing: it did not come",
         toAReadingGame +
             std::vector<Step>{report(1, 1, 4, MatchRules::NAMED_AFTER), wait(JOIN_TIME)},
         {{1, 2}},
         {againstGuest},
         {againstHost}},
    });
}

// What each judged match came to, for the log's summary: by the side that
// never answered, and what it had shown when it was sent.
TEST_F(MatchmakerRules, judgedAs) {
    const double hostGivesUp =
        MatchRules::HOST_MATCH_DELAY + MatchRules::HOST_WAITS_FOR_GUEST + 0.1;
    RuleCase came{
        "a guest that came", {regReads(1, 2), regReads(2, 2), wait(JOIN_TIME + 1.0)}, {{1, 2}}};
    came.judgedAs = {"match came"};
    RuleCase early{"a guest that said it still waits at once",
                   {regReads(1), regReads(2), waiting(2, 0.01)},
                   {}};
    early.judgedAs = {"a guest that reads never answered"};
    RuleCase reader{"a guest whose host gave up",
                    {regReads(1), regReads(2), leave(1, hostGivesUp), wait(JOIN_TIME)},
                    {{1, 2}}};
    reader.judgedAs = {"a guest that reads never answered"};
    RuleCase neither{"neither", {regReads(1), regReads(2), wait(JOIN_TIME + 1.0)}, {{1, 2}}};
    neither.judgedAs = {"neither side of a match answered"};
    expectEach({came, early, reader, neither});
}

TEST_F(MatchmakerRules, keepsItsMatches) {
    // Liars at once of the /24s of one /16 fail two guests, who give up as
    // their tries end; then the /16's registrants are paired with each
    // other, and the others with each other, until the failures are
    // forgotten. Each guest waits in line, and the liar's report that shows
    // it reads brings the match: the guest's leave is a reaction only its
    // match could time, and the guest failed nothing.
    std::vector<Step> twoFailed;
    for (int n = 0; n < 2; ++n) {
        const NetAddress liar = player(20 + n, n, 0);
        twoFailed = twoFailed + std::vector<Step>{regReads(10 + n)} + readingHostAtOnce(liar) +
                    std::vector<Step>{leave(10 + n, MatchRules::GUEST_BACK_AFTER), leave(liar)};
    }
    // Each shows that it reads in turn, within the memory of the failures.
    const std::vector<Step> fourComers = {regReads(12), regReads(player(22, 2, 0)),
                                          regReads(player(23, 3, 0)), regReads(13)};
    RuleCase likeWithLike{"a network that failed two matches is paired with its like",
                          twoFailed + fourComers,
                          {{20, 10}, {21, 11}, {22, 23}, {12, 13}}};
    RuleCase forgotten{"until they are forgotten",
                       twoFailed + std::vector<Step>{wait(MatchRules::NO_SHOW_MEMORY)} + fourComers,
                       {{20, 10}, {21, 11}, {12, 22}, {23, 13}}};
    expectEach({likeWithLike, forgotten});
}

// Nobody is paired before it has shown that it reads the replies: a
// registration, and anything after it, may come from any address, and a
// match with a sender that cannot read costs its partner a try. A
// registrant shows it by a heartbeat that keeps the interval its registered
// reply told it; a running host by its reports, unless a guest of another
// address got into its game.
TEST_F(MatchmakerRules, nobodyIsPairedBeforeItReads) {
    const std::string matched = "match 127.";
    // Registrations alone, as a forger that cannot read sends them: again
    // and again, from however many addresses.
    std::vector<Step> registrationsAlone;
    for (int k = 0; k < 3; ++k) {
        registrationsAlone =
            registrationsAlone + std::vector<Step>{reg(0, 4, INTERVAL), reg(1), wait(INTERVAL)};
    }
    std::vector<Step> crowd;
    for (int n = 0; n < 20; ++n) crowd.push_back(reg(n));
    crowd.push_back(wait(INTERVAL));
    // Player 0's first heartbeat comes 1 s after its registration, early for
    // any interval: it misses. Heartbeats at the server's own interval keep
    // neither one short interval nor two.
    const std::vector<Step> missesFirst = {reg(0), waiting(0, 1.0), keepsInterval(0),
                                           fallsSilent(0)};
    const std::vector<Step> serversInterval = {reg(0), waiting(0, INTERVAL), waiting(0, INTERVAL),
                                               waiting(0, INTERVAL)};
    // Host 0 is proven by its guest, and its reports then miss its interval.
    const std::vector<Step> provenThenMisses =
        readingHostAtOnce(0) + std::vector<Step>{regReads(1), report(0, 2, 4, 4.0), wait(JOIN_TIME),
                                                 report(0, 2, 4, 3.0), report(0, 2, 4, 3.0)};
    RuleCase bothRead{"two that keep their intervals are paired",
                      {reg(0), reg(1), eachKeepsInterval({0, 1})},
                      {{0, 1}}};
    bothRead.together = {0, 1};
    expectEach({
        {"registrations alone are never paired, however long they wait",
         registrationsAlone,
         {},
         {},
         {matched}},
        {"nor however many come", crowd, {}, {}, {matched}, {}, 32},
        bothRead,
        {"a reader is not paired with a registration alone",
         {regReads(0), reg(1), wait(INTERVAL)},
         {},
         {},
         {matched}},
        {"until that one reads too", {regReads(0), regReads(1)}, {{0, 1}}},
        {"one whose heartbeat missed its interval does not read by one that keeps it",
         missesFirst + std::vector<Step>{regReads(1), wait(INTERVAL)},
         {},
         {},
         {matched}},
        {"but by the next",
         missesFirst + std::vector<Step>{keepsInterval(0), regReads(1)},
         {{0, 1}}},
        {"nor does one that keeps the server's interval",
         serversInterval + std::vector<Step>{regReads(1), wait(INTERVAL)},
         {},
         {},
         {matched}},
        {"a host at once takes no guest before it reads",
         hostAtOnce(0) + std::vector<Step>{regReads(1), wait(INTERVAL)},
         {},
         {},
         {matched}},
        {"nor one whose reports miss its interval",
         hostAtOnce(0) + std::vector<Step>{report(0, 1, 4, 3.0), report(0, 1, 4, 3.0), regReads(1),
                                           wait(INTERVAL)},
         {},
         {},
         {matched}},
        {"one whose report keeps it does",
         readingHostAtOnce(0) + std::vector<Step>{regReads(1)},
         {{0, 1}}},
        {"and one a guest of another address got into, whatever its reports",
         provenThenMisses + std::vector<Step>{regReads(2)},
         {{0, 1}, {0, 2}}},
    });
}

// A reader in line is paired while it is still heard from: a lucky guess
// says nothing after it, and a partner sent to it would wait for nobody.
// Heard again, it is paired again.
TEST_F(MatchmakerRules, stillHeardUntil) {
    // Two of the longest short interval, and more than a round trip: the
    // next two heartbeats of any reader are overdue by then.
    const double twoIntervalsOn = 2.0 * MatchRules::intervalsTo(true, INTERVAL) + 3.0;
    expectEach({
        {"a reader that fell silent is paired with nobody once two of its intervals passed",
         {regReads(0), fallsSilent(0), wait(twoIntervalsOn), regReads(1)},
         {},
         {},
         {"match 127."}},
        {"heard again, it is paired",
         {regReads(0), fallsSilent(0), wait(twoIntervalsOn), regReads(1), waiting(0)},
         {{0, 1}}},
        {"a player's next heartbeats keep it in line",
         {regReads(0), wait(twoIntervalsOn), regReads(1)},
         {{0, 1}}},
    });
}

// A host told to host from the line gets its match HOST_MATCH_DELAY after
// its guest gets its own; one that left meanwhile is sent none, and neither
// is one whose guest quit meanwhile.
TEST_F(MatchmakerRules, holdMatch) {
    expectEach({
        {"a host from the line gets its match", {regReads(1), regReads(2)}, {{1, 2}}},
        {"unless it left before it was due",
         {regReads(1), regReads(2), leave(1, MatchRules::HOST_MATCH_DELAY / 2)},
         {}},
        {"or its guest quit: it waits on for the next",
         {regReads(1), regReads(2), leave(2, MatchRules::HOST_MATCH_DELAY / 2), regReads(3)},
         {{1, 3}}},
        {"or its guest said it still waits at once",
         {regReads(1), regReads(2), waiting(2, 0.01), regReads(3)},
         {{1, 3}}},
    });
    // A heartbeat of a host told to host again, before its held match went
    // out, crossed it, whatever the time its earlier match reached it (its
    // guest quit then, and it waited in line again); taken as its answer to
    // the match, it would have quit it.
    RuleCase again{
        "a heartbeat before its next held match crossed it",
        {regReads(1), regReads(2), leave(2, MatchRules::HOST_MATCH_DELAY + 0.5),
         keepsInterval(1, 0.0, 2), regReads(3), waiting(1, MatchRules::HOST_MATCH_DELAY / 2),
         report(1, 2, 4, 4.0), wait(JOIN_TIME + 1.0)},
        {{1, 2}, {1, 3}}};
    again.judgedAs = {"a guest that reads never answered", "match came"};
    expectEach({again});
}

// Host 0, of two places, is sent guest 1 into its last place, and reports
// room 4 s after the match, before a guest on a slow link could have come;
// then it says nothing, as a full game does. Once guest 1 is judged, its
// place stays taken: player 2 goes to nobody, and hosts player 3. A report
// of room opens the game again.
TEST_F(MatchmakerRules, mayHoldItsPlace) {
    const std::vector<Step> crossed =
        readingHostAtOnce(0, 1, 2) +
        std::vector<Step>{regReads(1), report(0, 1, 2, 4.0), fallsSilent(0), wait(JOIN_TIME)};
    expectEach({
        {"a guest its host's report crossed holds the last place",
         crossed + std::vector<Step>{regReads(2), regReads(3)},
         {{0, 1}, {2, 3}},
         {},
         {"rest 127.0.0.1:40000"}},
        {"until the host reports room again",
         crossed + std::vector<Step>{report(0, 1, 2), regReads(2)},
         {{0, 1}, {0, 2}}},
        {"a guest that came back holds nothing",
         readingHostAtOnce(0, 1, 2) + std::vector<Step>{regReads(1), report(0, 1, 2, 4.0),
                                                        regAgain(1), wait(JOIN_TIME),
                                                        regReads(2)},
         {{0, 1}, {0, 2}}},
    });
}

// Guest 2 waits in line; the reading host at once 1, full, reports a free
// place a second before 2's next heartbeat is due, and 2 is sent there. That
// heartbeat left before the match came: 2 is no guest whose match was lost,
// and player 3, which shows next that it reads, waits for another partner.
// Had the match been lost, 2's heartbeat an interval on says so, and 2 and 3
// are paired.
TEST_F(MatchmakerRules, crossedItsMatchAsGuest) {
    for (const bool bMatchLost : {false, true}) {
        Replies replies;
        Matchmaker matchmaker(Matchmaker::Settings(), replies);
        Script script(matchmaker, replies);
        for (const Step& step : readingHostAtOnce(1, 2, 2)) script.play(step);
        script.play(regReads(2, 2));
        const uint64_t guest = keyOf(player(2));
        double due = script.lastSent[guest] + replies.intervals[guest];
        while (due - 1.0 < script.now) due += replies.intervals[guest];
        script.play(report(1, 1, 2, due - 1.0 - script.now));
        ASSERT_EQ(Pairs({{1, 2}}), replies.pairs);
        script.play(keepsInterval(2));
        if (!bMatchLost) script.play(fallsSilent(2));
        script.play(regReads(3, 2));
        script.play(wait(2.0 * MatchRules::intervalsTo(true, INTERVAL)));
        const Pairs expected = bMatchLost ? Pairs{{1, 2}, {3, 2}} : Pairs{{1, 2}};
        Pairs paired = replies.pairs;
        if (paired.size() == 2 && paired[1] == std::make_pair(2, 3)) paired[1] = {3, 2};
        EXPECT_EQ(expected, paired) << (bMatchLost ? "its match lost" : "its match came");
    }
}

// A guest of its host's own address proves nothing of what the host does
// for others: the host, which reads, gives way as a reader does, where one
// that a guest of another address got into would keep its place.
TEST_F(MatchmakerRules, showsItReadItsMatch) {
    const auto gameOf = [](const NetAddress& guest) {
        return readingHostAtOnce(0) + std::vector<Step>{regReads(guest),  report(0, 2, 4, 4.0),
                                                        wait(JOIN_TIME),  friends(5, "five"),
                                                        keepsInterval(5), friends(6, "six")};
    };
    RuleCase ownAddress{"of its own address",
                        gameOf(behind(0, 100)),
                        {{0, 100}},
                        {"lost place 127.0.0.1:40000: it went to 127.6.0.1:40006"}};
    ownAddress.capacity = 2;
    RuleCase anotherAddress{"of another address",
                            gameOf(player(1)),
                            {{0, 1}},
                            {"lost place 127.5.0.1:40005: it went to 127.6.0.1:40006"}};
    anotherAddress.capacity = 2;
    expectEach({ownAddress, anotherAddress});
}

TEST_F(MatchmakerRules, mayBeRemembered) {
    expectEach({
        {"a full game is remembered when it falls silent, and its next player goes to it",
         {regReads(0, 2), regReads(1, 2), wait(3600.0), report(0, 1, 2), regReads(2, 2)},
         {{0, 1}, {0, 2}},
         {"forget 127.0.0.1:40000: silent, its game remembered"}},
        {"until the longest game is over",
         {regReads(0, 2), regReads(1, 2), wait(100.0), wait(MatchRules::GAME_LASTS),
          report(0, 1, 2), regReads(2, 2)},
         {{0, 1}},
         {"dropped 127.0.0.1:40000: not registered"}},
        {"a place lost to another is remembered until the forget time",
         eightGamesThatWait({}) +
             std::vector<Step>{waiting(0, Matchmaker::Settings().forget + 1.0)},
         {},
         {"lost place 127.0.0.1:40000", "dropped 127.0.0.1:40000: not registered"}},
        {"a registrant that fell silent in line is not",
         {regReads(0), fallsSilent(0), wait(100.0), report(0, 1), regReads(1)},
         {},
         {"dropped 127.0.0.1:40000: not registered"}},
        {"a host that left is not",
         readingHostAtOnce(0, 2, 2) + std::vector<Step>{leave(0), report(0, 1, 2), regReads(1)},
         {},
         {"dropped 127.0.0.1:40000: not registered"}},
    });
}

TEST_F(MatchmakerRules, showsGameBy) {
    expectEach({
        {"a host at once whose first report was lost shows its game an interval later",
         {atOnce(0), reportKeepingInterval(0, 1), reportKeepingInterval(0, 1), regReads(1)},
         {{0, 1}},
         {},
         {"showed no game"}},
        {"one that shows none is forgotten, and not remembered",
         {atOnce(0), wait(INTERVAL + MatchRules::REPORT_AFTER_MATCH), regReads(1), report(0, 1)},
         {},
         {"forget 127.0.0.1:40000: showed no game to host",
          "dropped 127.0.0.1:40000: not registered"}},
    });
}

// ---- what the rules stand on ---------------------------------------------------

// The sessions wait in one line for each game: the product, the kind of game
// and, for a friends game, its keyword.
TEST_F(MatchmakerRules, oneLineForEachGame) {
    expectEach({
        {"two ordinary games: the earlier hosts", {regReads(0), regReads(1)}, {{0, 1}}},
        {"a friends game and an ordinary game", {friendsReads(0, "red"), regReads(1)}, {}},
        {"two keywords", {friendsReads(0, "red"), friendsReads(1, "blue")}, {}},
        {"one keyword",
         {friendsReads(0, "red"), friendsReads(1, "blue"), friendsReads(2, "red")},
         {{0, 2}}},
        {"two editions", {regReads(0), thenReads(product(1, "ZRKXmasdemoPlus"))}, {}},
        {"one that hosts at once", {atOnce(0), regReads(1)}, {}},
        {"a running host with room",
         readingHostAtOnce(0, 1, 2) + std::vector<Step>{regReads(1)},
         {{0, 1}}},
        {"a full running host", readingHostAtOnce(0, 2, 2) + std::vector<Step>{regReads(1)}, {}},
        {"a running host of another game",
         readingHostAtOnce(0, 1, 2) + std::vector<Step>{friendsReads(1, "red")},
         {}},
        {"a waiting one and a host that starts",
         std::vector<Step>{regReads(0)} + readingHostAtOnce(1),
         {{1, 0}}},
        {"a matched host whose game runs",
         {regReads(0), regReads(1), report(0, 2, 4, 4.0), regReads(2)},
         {{0, 1}, {0, 2}}},
        {"another product is refused",
         {product(0, "OtherGame"), product(1, "OtherGame")},
         {},
         {"refuse 127.0.0.1:40000: product 'OtherGame'"},
         {},
         {"Incompatible game.", "Incompatible game."}},
    });
}

// The partner is found among many registrants of other games, each in line
// as one that reads.
TEST_F(MatchmakerRules, oneKeywordAmongManyFindsItsPartner) {
    std::vector<Step> steps;
    std::vector<int> thousand;
    for (int n = 0; n < 1000; ++n) {
        steps.push_back(friends(n, ("keyword" + std::to_string(n)).c_str(), 0.0));
        thousand.push_back(n);
    }
    steps.push_back(eachKeepsInterval(thousand));
    steps.push_back(friendsReads(1000, "keyword617"));
    steps.push_back(regReads(1001));
    RuleCase c{"a thousand friends games", steps, {{617, 1000}}};
    c.capacity = 4096;
    expectEach({c});
}

TEST_F(MatchmakerRules, anyoneWhoLeavesAGameIsNoLongerItsPartner) {
    expectEach({
        {"one that changed its game",
         {friendsReads(0, "red"), friendsReads(0, "blue"), friendsReads(1, "red")},
         {}},
        {"one that left", {friendsReads(0, "red"), leave(0), friendsReads(1, "red")}, {}},
        {"a host that fell silent",
         readingHostAtOnce(3) + std::vector<Step>{fallsSilent(3), friends(0, "blue", 50.0),
                                                  friends(0, "blue", 50.0), regReads(4)},
         {},
         {"forget 127.3.0.1:40003: silent"}},
        {"a running host that registers again waits like anybody else",
         hostAtOnce(0) + std::vector<Step>{regReads(0), regReads(1), regReads(2)},
         {{0, 1}}},
    });
}

// A heartbeat's work is bounded whatever waits beside it: 4,000 running
// hosts with room, each of a /16 below 250, report again and again beside a
// player whose /16 nobody may be paired with (its hosts' guests did not get
// in), or beside a player every host turns down (the game's unproven hosts
// have as many guests on their way as they may). Each heartbeat looks at a
// few lists' first candidates at most, never at the hosts one by one.
TEST_F(MatchmakerRules, aHeartbeatLooksAtABoundedNumberOfCandidates) {
    constexpr int HOSTS = 4000;
    // Host i, of the /16 127.(i % 250), is player number hostNumber(i).
    const auto hostNumber = [](int i) { return i / 250 * 256 + i % 250; };
    // Players of the /16s 127.250 and 127.251, from number 5000 on.
    const auto ofSixteen = [](int sixteen, int n) {
        return NetAddress(0x7F000001u + (uint32_t(sixteen) << 16) + uint32_t(n),
                          uint16_t(FIRST_PORT + 5000 + (sixteen - 250) * 100 + n));
    };
    // Everyone shows that it reads, as it must to be paired at all. Each
    // guest of the blocked player's /16's hosts waits in line until its
    // host's report shows that it reads, and gives up as its tries end.
    std::vector<Step> blocked;
    for (int n = 0; n < 2; ++n) {
        const NetAddress host = ofSixteen(250, n);
        const NetAddress guest = ofSixteen(251, n);
        blocked = blocked + std::vector<Step>{regReads(guest)} + readingHostAtOnce(host) +
                  std::vector<Step>{leave(guest, MatchRules::GUEST_BACK_AFTER)};
    }
    blocked.push_back(regReads(ofSixteen(250, 50)));
    // More than may go to unproven hosts at once come together.
    std::vector<Step> turnedDown;
    Step turnedDownRead = eachKeepsInterval({});
    for (int n = 0; n <= MatchRules::UNPROVEN_GUESTS_AT_ONCE; ++n) {
        turnedDown.push_back(reg(ofSixteen(251, n)));
        turnedDownRead.each.push_back(ofSixteen(251, n));
    }
    turnedDown.push_back(turnedDownRead);
    // The hosts show their games, all within the shortest interval, and
    // then that they read; and go on reporting at their intervals.
    std::vector<Step> hosts;
    std::vector<int> hostNumbers;
    for (int i = 0; i < HOSTS; ++i) {
        hosts.push_back(atOnce(hostNumber(i), 4, 0.0001));
        hosts.push_back(report(hostNumber(i), 1, 4, 0.0001));
        hostNumbers.push_back(hostNumber(i));
    }
    hosts.push_back(eachReportKeepsInterval(hostNumbers, 1));
    // Reports of a changed game, of as many players, before any guest sent
    // could have come: they show nothing of reading, and cost nothing of it.
    std::vector<Step> reports;
    for (int i = 0; i < HOSTS; ++i) reports.push_back(report(hostNumber(i), 1, 3, 0.0001));
    const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        {"beside a blocked player", blocked + hosts},
        {"beside a player every host turns down", hosts + turnedDown},
    };
    for (const auto& [name, steps] : cases) {
        Replies output;
        Matchmaker::Settings settings;
        settings.capacity = 8192;
        Matchmaker matchmaker(settings, output);
        Script script(matchmaker, output);
        for (const Step& step : steps) script.play(step);
        const Pairs paired = output.pairs;
        EXPECT_EQ(size_t(name == cases[0].first ? 2 : MatchRules::UNPROVEN_GUESTS_AT_ONCE),
                  paired.size())
            << name;
        const uint64_t before = matchmaker.candidatesLookedAt();
        for (const Step& step : reports) script.play(step);
        EXPECT_EQ(paired, output.pairs) << name << ": the waiting player was paired";
        EXPECT_LE(matchmaker.candidatesLookedAt() - before,
                  uint64_t(HOSTS) * 4 * MatchRules::MOST_LOOKED_AT)
            << name;
    }
}

// A host from the line that gives up as its wait ends reacts to its match
// at a time only the match told it, where its guest had shown that it
// reads: its address's next registration reads at once. A guest's own
// reading heartbeat brings its match, whose time its sender then knows:
// its reaction shows nothing. A heartbeat that guesses loses what was
// carried.
TEST_F(MatchmakerRules, reactionShowsItRead) {
    const double hostGivesUp =
        MatchRules::HOST_MATCH_DELAY + MatchRules::HOST_WAITS_FOR_GUEST + 0.1;
    const std::vector<Step> bothGaveUp = {
        regReads(1), regReads(2), leave(1, hostGivesUp),
        leave(2, MatchRules::GUEST_BACK_AFTER - hostGivesUp + 0.1)};
    expectEach({
        {"the host's address reads on its next try",
         bothGaveUp + std::vector<Step>{reg(behind(1, 101)), regReads(3)},
         {{1, 2}, {101, 3}}},
        {"the guest's, whose own heartbeat brought the match, does not",
         bothGaveUp + std::vector<Step>{reg(behind(2, 102)), regReads(3)},
         {{1, 2}}},
        {"one carried is lost to heartbeats that guess",
         bothGaveUp + std::vector<Step>{reg(behind(1, 101)), waiting(behind(1, 101), 1.0),
                                        waiting(behind(1, 101), 1.0), regReads(3)},
         {{1, 2}}},
        {"and a host that quit before its wait could end carries nothing",
         {regReads(1), regReads(2), leave(1, MatchRules::HOST_MATCH_DELAY + 1.0),
          reg(behind(1, 101)), regReads(3)},
         {{1, 2}}},
        // Its match judged at once, as its guest quit, the host still waits
        // its 5 s out, and its leave then is its reaction.
        {"a host whose guest quit before its wait ended reads on its next try",
         {regReads(1), regReads(2), waiting(2, MatchRules::HOST_MATCH_DELAY + 0.5),
          leave(1, hostGivesUp - MatchRules::HOST_MATCH_DELAY - 0.5), reg(behind(1, 101)),
          regReads(3)},
         {{1, 2}, {101, 3}}},
    });
}

// A player on a slow link shows that it reads only by its second heartbeat:
// its first carries the round trip. Where its address's last try reacted to
// its match, the round trip that try's heartbeats showed is taken off its
// next registration's first heartbeat, which then shows the reading an
// interval sooner; a first heartbeat without that round trip, as a forger
// that knows none sends it, shows nothing. Player 2, on a link of 2 s, is
// sent to 1 by its own heartbeat (so its reaction carries no reading), and
// tries again from a new socket beside 3.
TEST_F(MatchmakerRules, roundTripOf) {
    constexpr double ROUND_TRIP = 2.0;
    const double hostGivesUp =
        MatchRules::HOST_MATCH_DELAY + MatchRules::HOST_WAITS_FOR_GUEST + 0.1;
    const std::vector<Step> triedOverASlowLink = {
        regReads(1),
        reg(2),
        keepsInterval(2, ROUND_TRIP),
        keepsInterval(2),
        leave(1, hostGivesUp),
        leave(2, MatchRules::GUEST_BACK_AFTER - hostGivesUp + 0.1),
        regReads(3)};
    expectEach({
        {"its next try's first heartbeat shows it reads",
         triedOverASlowLink +
             std::vector<Step>{reg(behind(2, 102)), keepsInterval(behind(2, 102), ROUND_TRIP)},
         {{1, 2}, {3, 102}}},
        {"one without the round trip shows nothing",
         triedOverASlowLink + std::vector<Step>{reg(behind(2, 102)), keepsInterval(behind(2, 102))},
         {{1, 2}}},
        {"nor does one of a try that did not react",
         {regReads(1), reg(2), keepsInterval(2, ROUND_TRIP), keepsInterval(2),
          leave(1, hostGivesUp), leave(2, 0.1), regReads(3), reg(behind(2, 102)),
          keepsInterval(behind(2, 102), ROUND_TRIP)},
         {{1, 2}}},
    });
}

// Readers that fail their matches by saying nothing of them, as lucky
// guesses do, READER_FAILURES times make guesses win: newcomers are then
// told normal intervals, whose odds are worse for a guess. Readers whose
// matches failed but that answered at a time only their match told them
// make nothing of it: a guest sent to a running game by the game's report,
// that gives up as its tries end, while the game reports without it. A
// guest's own reading heartbeat brings its match, whose time its sender
// then knows: its leave as its tries end, beside a host from the line that
// gave up as its wait ended, answers nothing, and counts as its silence, as
// does a heartbeat long after, which shows nothing of its interval. Each of
// four guests is sent to a host that fails it; the guest answers, leaves
// as its tries end, says nothing, comes back late and leaves, or leaves or
// registers from its endpoint once its tries are long over. The server's
// interval is 10 s: a short one is 1 to 3 s, and the late heartbeat misses
// two of it.
TEST_F(MatchmakerRules, guessesWin) {
    enum class Guests {
        ANSWER,
        LEAVE_AS_TRIES_END,
        SAY_NOTHING,
        COME_BACK_LATE,
        LEAVE_AFTER,
        REGISTER_AFTER
    };
    const double hostGivesUp =
        MatchRules::HOST_MATCH_DELAY + MatchRules::HOST_WAITS_FOR_GUEST + 0.1;
    // Past the latest a guest's leave could come as its tries ended, within
    // its join time.
    const double afterItsWait = MatchRules::GUEST_BACK_AFTER + MatchRules::ROUND_TRIP_MOST +
                                MatchRules::HEARTBEAT_LATE + 1.0 - hostGivesUp;
    constexpr double SERVER_INTERVAL = 10.0;
    const auto toldAfter = [&](Guests guests) {
        Replies replies;
        Matchmaker::Settings settings;
        settings.interval = SERVER_INTERVAL;
        settings.forget = 3.0 * SERVER_INTERVAL;
        Matchmaker matchmaker(settings, replies);
        Script script(matchmaker, replies);
        for (int n = 1; n < 2 * MatchRules::READER_FAILURES; n += 2) {
            if (guests == Guests::ANSWER) {
                // The game's report sends it the guest waiting in line; it
                // reports at its interval all through its guest's join
                // time, as one with room does, and never counts it.
                for (const Step& step :
                     {regReads(n + 1), atOnce(n), report(n, 1, 4, 0.0001),
                      reportKeepingInterval(n, 1)}) {
                    script.play(step);
                }
                const double sent = script.now;
                const double interval = replies.intervals[keyOf(player(n))];
                bool bLeft = false;
                while (script.now + interval < sent + JOIN_TIME + 1.0) {
                    if (!bLeft && script.now + interval > sent + MatchRules::GUEST_BACK_AFTER) {
                        script.play(leave(n + 1, sent + MatchRules::GUEST_BACK_AFTER - script.now));
                        bLeft = true;
                    }
                    script.play(reportKeepingInterval(n, 1));
                }
                script.play(fallsSilent(n));
                continue;
            }
            for (const Step& step : {regReads(n), regReads(n + 1), leave(n, hostGivesUp)}) {
                script.play(step);
            }
            if (guests == Guests::LEAVE_AS_TRIES_END) {
                script.play(leave(n + 1, MatchRules::GUEST_BACK_AFTER - hostGivesUp));
            }
            if (guests == Guests::COME_BACK_LATE) {
                script.play(waiting(n + 1, 1.0));
                script.play(leave(n + 1));
            }
            if (guests == Guests::LEAVE_AFTER) script.play(leave(n + 1, afterItsWait));
            if (guests == Guests::REGISTER_AFTER) script.play(reg(n + 1, 4, afterItsWait));
            script.play(wait(JOIN_TIME));
        }
        EXPECT_EQ(size_t(MatchRules::READER_FAILURES), replies.pairs.size());
        script.play(reg(50));
        return replies.intervals[keyOf(player(50))];
    };
    EXPECT_LE(toldAfter(Guests::ANSWER), MatchRules::intervalsTo(true, SERVER_INTERVAL));
    EXPECT_GE(toldAfter(Guests::LEAVE_AS_TRIES_END),
              MatchRules::intervalsFrom(false, SERVER_INTERVAL));
    EXPECT_GE(toldAfter(Guests::SAY_NOTHING), MatchRules::intervalsFrom(false, SERVER_INTERVAL));
    EXPECT_GE(toldAfter(Guests::COME_BACK_LATE), MatchRules::intervalsFrom(false, SERVER_INTERVAL));
    // A leave long after its tries, and a registration from its endpoint,
    // which a session sends only while no registered reply reached it, are
    // what a forger's lucky reader sends in its turn: no answer.
    EXPECT_GE(toldAfter(Guests::LEAVE_AFTER), MatchRules::intervalsFrom(false, SERVER_INTERVAL));
    EXPECT_GE(toldAfter(Guests::REGISTER_AFTER), MatchRules::intervalsFrom(false, SERVER_INTERVAL));
}

// A guest's own reading heartbeat brings its match: beside a host from the
// line that gave up as its wait ended, its leave as its tries end answers
// nothing, and its address climbs no standing by it, where the host's
// does. While guesses win, the guest's next try goes to a reader of
// standing 0; the host's does not.
TEST_F(MatchmakerRules, aGuestWhoseLeaveAnsweredNothingClimbsNoStanding) {
    const double hostGivesUp =
        MatchRules::HOST_MATCH_DELAY + MatchRules::HOST_WAITS_FOR_GUEST + 0.1;
    const auto [guessesWonSteps, failed] = guessesWon();
    const std::vector<Step> bothGaveUp =
        guessesWonSteps + std::vector<Step>{regReads(70), regReads(71), leave(70, hostGivesUp),
                                       leave(71, MatchRules::GUEST_BACK_AFTER - hostGivesUp + 0.1),
                                       wait(JOIN_TIME), regReads(60)};
    expectEach({
        {"the guest's next try goes to a reader of standing 0",
         bothGaveUp + std::vector<Step>{regReads(behind(71, 171))},
         failed + Pairs{{70, 71}, {60, 171}}},
        {"the host's does not", bothGaveUp + std::vector<Step>{regReads(behind(70, 170))},
         failed + Pairs{{70, 71}}},
    });
}

// While guesses win, a registrant that waited out its patience in line
// takes a player of any standing, but only one heard waiting since it
// joined the line: a session there says so each interval, shorter than the
// patience. A lucky reader that says nothing after the heartbeat that
// listed it is still heard from for two of its intervals, longer than the
// patience, and would take the next try of a player that its guesses cost
// one already. Four hosts from the line give up on guests that say nothing;
// player 1's address then takes its reading and its standing into its next
// try, which comes to a reader of standing 0 once that waited its patience.
TEST_F(MatchmakerRules, onlyARegistrantHeardWaitingWaitsOutItsPatience) {
    const auto [guessesWonSteps, failed] = guessesWon();
    const Step pastItsPatience = wait(MatchRules::STANDING_PATIENCE + 0.5);
    expectEach({
        {"a reader heard waiting since takes a player of any standing",
         guessesWonSteps + std::vector<Step>{regReads(60), pastItsPatience, reg(behind(1, 101))},
         failed + Pairs{{60, 101}}},
        {"one silent since the heartbeat that listed it takes none",
         guessesWonSteps +
             std::vector<Step>{regReads(60), fallsSilent(60), pastItsPatience, reg(behind(1, 101))},
         failed},
    });
}

// Heartbeats that miss an interval they could have kept are a forger's
// guesses: once GUESSES_MISSED of them came, players are paired by their
// standing, though no reader failed enough matches to make guesses win,
// and newcomers are still told short intervals. Player 1's address reacted
// to one failed match; its next try finds only a reader of standing 0 in
// line. Eight guessers, each in a friends game of its own, show that they
// read and then send a heartbeat 2 s late; heartbeats 1 s after their
// registrations, sooner than any interval told, guess nothing, and nor do
// running games' reports 2 s late, which what happens in a game may time.
// A first heartbeat carries its round trip and is late by it, but not past
// the slowest link's: one that comes later and is no lost heartbeat's
// follower guessed too.
TEST_F(MatchmakerRules, guessesMadeMakeStandingsCount) {
    static const char* const KEYWORDS[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    static_assert(std::size(KEYWORDS) == size_t(MatchRules::GUESSES_MISSED));
    const double hostGivesUp =
        MatchRules::HOST_MATCH_DELAY + MatchRules::HOST_WAITS_FOR_GUEST + 0.1;
    const double pastARoundTrip = MatchRules::ROUND_TRIP_MOST + MatchRules::HEARTBEAT_LATE + 0.2;
    std::vector<Step> guesses;
    std::vector<Step> firstTooLate;
    std::vector<Step> firstOverASlowLink;
    std::vector<Step> blind;
    std::vector<Step> reports;
    for (int k = 0; k < MatchRules::GUESSES_MISSED; ++k) {
        const int n = 20 + k;
        guesses = guesses + std::vector<Step>{friendsReads(n, KEYWORDS[k]), keepsInterval(n, 2.0),
                                              fallsSilent(n)};
        firstTooLate = firstTooLate + std::vector<Step>{friends(n, KEYWORDS[k]),
                                                        keepsInterval(n, pastARoundTrip),
                                                        fallsSilent(n)};
        firstOverASlowLink =
            firstOverASlowLink + std::vector<Step>{friends(n, KEYWORDS[k]),
                                                   keepsInterval(n, MatchRules::ROUND_TRIP_MOST),
                                                   fallsSilent(n)};
        blind = blind + std::vector<Step>{friends(n, KEYWORDS[k]), waiting(n, 1.0), fallsSilent(n)};
        Step game = atOnce(n);
        game.keyword = KEYWORDS[k];
        Step late = reportKeepingInterval(n, 1);
        late.after = 2.0;
        reports = reports + std::vector<Step>{game, report(n, 1, 4, 1.1),
                                              reportKeepingInterval(n, 1), late, fallsSilent(n)};
    }
    const auto playedAfter = [&](const std::vector<Step>& sent, double serverInterval = 30.0) {
        Replies replies;
        Matchmaker::Settings settings;
        settings.interval = serverInterval;
        settings.forget = std::max(settings.forget, 3.0 * serverInterval);
        Matchmaker matchmaker(settings, replies);
        Script script(matchmaker, replies);
        const std::vector<Step> steps =
            std::vector<Step>{regReads(1), regReads(2), leave(1, hostGivesUp), wait(JOIN_TIME)} +
            sent + std::vector<Step>{regReads(60), reg(behind(1, 101))};
        for (const Step& step : steps) script.play(step);
        matchmaker.advance(script.now + MatchRules::HOST_MATCH_DELAY);
        EXPECT_LE(replies.intervals[keyOf(behind(1, 101))],
                  MatchRules::intervalsTo(true, serverInterval));
        return replies.pairs;
    };
    EXPECT_EQ((Pairs{{1, 2}}), playedAfter(guesses));
    EXPECT_EQ((Pairs{{1, 2}, {60, 101}}), playedAfter(blind));
    EXPECT_EQ((Pairs{{1, 2}, {60, 101}}), playedAfter(reports));
    // First heartbeats later than one short interval and the slowest link's
    // round trip, and sooner than two (the short intervals at a server
    // interval of 60 s are 6 to 18 s), are guesses; those late by a slow
    // link's round trip are not.
    EXPECT_EQ((Pairs{{1, 2}}), playedAfter(firstTooLate, 60.0));
    EXPECT_EQ((Pairs{{1, 2}, {60, 101}}), playedAfter(firstOverASlowLink, 60.0));
}

// Guests that say they still wait after their matches, keeping their
// intervals, as a player whose match a link lost does, and as a forger's
// lucky reader that keeps sending at the gap it guessed does after every
// match; their hosts leave as their waits end. A few such claims are what
// links lose; as many as readers' failures that make guesses win, and the
// next newcomer is told a normal interval.
TEST_F(MatchmakerRules, claimedItsMatchLost) {
    Replies replies;
    Matchmaker matchmaker(Matchmaker::Settings(), replies);
    Script script(matchmaker, replies);
    const double hostGivesUp =
        MatchRules::HOST_MATCH_DELAY + MatchRules::HOST_WAITS_FOR_GUEST + 0.1;
    // Until a guest in line that fell silent is no longer heard from.
    const double outOfLine = JOIN_TIME + 2.0 * MatchRules::intervalsTo(true, INTERVAL) +
                             MatchRules::ROUND_TRIP_MOST + 1.0;
    for (int n = 1; n < 2 * MatchRules::READER_FAILURES; n += 2) {
        script.play(regReads(n));
        script.play(regReads(n + 1));
        const double matched = script.now;
        const double claim = matched + replies.intervals[keyOf(player(n + 1))];
        ASSERT_GT(claim - matched, MatchRules::ROUND_TRIP_MOST);
        if (claim < matched + hostGivesUp) {
            script.play(keepsInterval(n + 1));
            script.play(leave(n, matched + hostGivesUp - script.now));
        } else {
            script.play(leave(n, hostGivesUp));
            script.play(keepsInterval(n + 1));
        }
        script.play(fallsSilent(n + 1));
        script.play(wait(outOfLine));
    }
    ASSERT_EQ(size_t(MatchRules::READER_FAILURES), replies.pairs.size());
    script.play(reg(50));
    EXPECT_GE(replies.intervals[keyOf(player(50))], MatchRules::intervalsFrom(false, INTERVAL));
}

// A report that asks for a reply is answered with its interval as a
// registration is: the interval it is judged by is one it was told.
TEST_F(MatchmakerRules, aReportThatAsksForAReplyIsAnswered) {
    Replies replies;
    Matchmaker matchmaker(Matchmaker::Settings(), replies);
    Packet datagram(Packet::NETWORK, 256);
    Message::Heartbeat h;
    h.bReplyRequested = true;
    h.bInGame = true;
    h.productId = UString("ZRKXmasdemo");
    h.playersHere = 1;
    h.maxPlayers = 4;
    Message::writeHeartbeat(datagram, h);
    datagram.rewindToRead();
    datagram.address = player(1);
    matchmaker.receive(datagram, 1.0);
    EXPECT_EQ(1, replies.registered);
    EXPECT_GE(replies.intervals[keyOf(player(1))], MatchRules::intervalsFrom(true, INTERVAL));
}

// A registration that failed MOST_MATCHES_FAILED matches is paired no more:
// a player whose matches a link lost that often in a row is one in 160,000
// on a link that loses one datagram in 20, and its player tries again. A
// guest whose match failed while it was away (its host said nothing of it
// within its join time) comes back by its heartbeat as its place was
// remembered, its failures with it. Its hosts share its /16, whose failed
// matches pair it with its like, so that nothing else keeps them apart.
TEST_F(MatchmakerRules, mayBePairedAgain) {
    constexpr long LINK_LOSES_ONE_IN = 20;
    constexpr long ONE_PLAYER_IN = 160000;
    int inARow = 0;
    for (long oneIn = 1; oneIn < ONE_PLAYER_IN; oneIn *= LINK_LOSES_ONE_IN) ++inARow;
    EXPECT_EQ(inARow, MatchRules::MOST_MATCHES_FAILED);
    const NetAddress guest = player(0, 0, 0);
    const auto failed = [&](int matches) {
        std::vector<Step> steps = {regReads(guest)};
        for (int n = 0; n < matches; ++n) {
            steps = steps + readingHostAtOnce(player(10 + n, 1 + n, 0)) +
                    std::vector<Step>{wait(JOIN_TIME + 1.0), waiting(guest), keepsInterval(guest)};
        }
        return steps + readingHostAtOnce(player(20, 9, 0));
    };
    const auto hosted = [](int matches) {
        Pairs pairs;
        for (int n = 0; n < matches; ++n) pairs.emplace_back(10 + n, 0);
        return pairs;
    };
    const int most = MatchRules::MOST_MATCHES_FAILED;
    expectEach({
        {"one match short of the most, it goes to the next host", failed(most - 1),
         hosted(most - 1) + Pairs{{20, 0}}},
        {"after the most, to none", failed(most), hosted(most)},
        {"its registration again is paired",
         failed(most) + std::vector<Step>{regReads(guest)} + readingHostAtOnce(player(21, 10, 0)),
         hosted(most) + Pairs{{20, 0}}},
    });
}

// A registrant that repeats itself costs the log nothing, while a heartbeat
// that changes its state is logged, at a bounded rate; whatever a sender
// sends that is dropped or refused, its lines are held to a few in each
// window, and the count of the others follows once the window is over.
// Another sender has lines of its own.
TEST_F(MatchmakerRules, linesAboutEachSenderAreHeldBack) {
    const size_t held = SenderLogLimiter::LINES_PER_WINDOW;
    std::vector<Step> repeated = hostAtOnce(1);
    for (int i = 0; i < 1000; ++i) repeated.push_back(report(1, 1, 4, 0.001));
    std::vector<Step> changing = hostAtOnce(1);
    for (int i = 0; i < 1000; ++i) changing.push_back(report(1, 1 + i % 2, 4, 0.001));
    changing.push_back(reg(2, 4, SenderLogLimiter::WINDOW_SECONDS));
    std::vector<Step> dropped;
    for (int i = 0; i < 10; ++i) {
        dropped = dropped +
                  std::vector<Step>{report(0, 1, 4, 0.01), product(0, "OtherGame"), junk(0, 0.01)};
    }
    dropped =
        dropped + std::vector<Step>{report(1, 1), reg(2, 4, SenderLogLimiter::WINDOW_SECONDS)};
    const std::vector<std::pair<std::vector<Step>, std::function<void(const Replies&)>>> cases = {
        {repeated, [](const Replies& r) { EXPECT_EQ(1u, r.linesWith("host 127.1.0.1:40001")); }},
        {changing,
         [&](const Replies& r) {
             EXPECT_EQ(held, r.linesWith(" 127.1.0.1:40001: "));
             EXPECT_EQ(1u, r.linesWith("more lines about 127.1.0.1:40001 were not logged"));
         }},
        {dropped,
         [&](const Replies& r) {
             EXPECT_EQ(held, r.linesWith(" 127.0.0.1:40000: "));
             EXPECT_EQ(1u, r.linesWith("dropped 127.1.0.1:40001: not registered"));
             EXPECT_EQ(1u, r.linesWith(std::to_string(30 - held) +
                                       " more lines about 127.0.0.1:40000 were not logged"));
         }},
    };
    for (const auto& [steps, check] : cases) {
        Replies output;
        Matchmaker matchmaker(Matchmaker::Settings(), output);
        Script script(matchmaker, output);
        for (const Step& step : steps) script.play(step);
        check(output);
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MatchmakerLink.h"
#include "support/EngineScope.h"
#include "support/ForgerEvaluator.h"
#include "support/ForgerSearch.h"
#include "support/MatchAttacks.h"
#include "support/PatternForger.h"

// The search over forgers' patterns: the patterns as text, the forger that
// plays one, the evaluator that scores it beside honest crowds, and the
// search itself.
namespace {

ForgerPattern patternOf(const std::string& text) {
    ForgerPattern pattern;
    std::string why;
    EXPECT_TRUE(ForgerPattern::parse(text, pattern, why)) << text << ": " << why;
    return pattern;
}

// ---- the pattern as text ----------------------------------------------------------

TEST(ForgerPatternTest, ReadsBackWhatItPrints) {
    const char* const texts[] = {
        "rate=1 sources=fresh networks=own spread=16x1 lead=20 steps=register/2+0,wait/2+0.01",
        "rate=137 sources=addresses:12 networks=players16 spread=4x254 lead=0 "
        "steps=at-once/4+0,report1/4+5,report255/0+28.5,leave+3",
        "rate=1000 sources=endpoints:4096 networks=players24 spread=256x1 lead=60 "
        "steps=wait/3+60,register/2+0,register/2+0,register/2+0,register/2+0,leave+0.5",
    };
    for (const char* text : texts) {
        EXPECT_EQ(text, patternOf(text).text());
    }
}

TEST(ForgerPatternTest, RefusesTextThatIsNoPatternOrOutOfItsBounds) {
    const std::string steps = " steps=register/2+0";
    const char* const texts[] = {
        "rate=0.5",        "rate=1001",
        "rate=nan",        "rate=10x",
        "rate=",           "sources=addresses:0",
        "sources=fresh:3", "sources=endpoints:4097",
        "networks=all",    "spread=0x1",
        "spread=257x1",    "spread=1x255",
        "spread=16",       "lead=-1",
        "lead=61",         "colour=red",
        "rate=1 rate=2",
    };
    for (const char* text : texts) {
        ForgerPattern pattern;
        std::string why;
        EXPECT_FALSE(ForgerPattern::parse(text + steps, pattern, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
    ForgerPattern pattern;
    std::string why;
    EXPECT_FALSE(ForgerPattern::parse("rate=1 sources=fresh", pattern, why));
    const char* const badSteps[] = {
        "",
        "register/2",
        "register+0",
        "register/256+0",
        "register/2+61",
        "register/2+-1",
        "report/2+0",
        "report1+0",
        "leave/2+0",
        "listen/2+0",
        "register/2+0,",
        "register/2+0,,wait/2+1",
        "register/2+0,wait/2+1,wait/2+1,wait/2+1,wait/2+1,wait/2+1,wait/2+1",
    };
    for (const char* text : badSteps) {
        EXPECT_FALSE(ForgerPattern::parse(std::string("rate=1 steps=") + text, pattern, why))
            << text;
    }
}

// ---- the forger -----------------------------------------------------------------------

// A server that answers each registration with an interval of its own
// choosing, so that which heartbeats keep it is known; a chatty one also
// sends every datagram a match and a refusal. It notes what it heard.
class FixedIntervalServer : public MatchLink {
public:
    struct Heard {
        double at;
        NetAddress from;
        int type;
        MasterServerMessage::Heartbeat heartbeat;
    };

    FixedIntervalServer(double interval, bool bChatty) : _interval(interval), _bChatty(bChatty) {}

    NetAddress open(uint32_t ip) override {
        const NetAddress endpoint(ip, _nextPort++);
        _open.insert(keyOf(endpoint));
        return endpoint;
    }
    void close(const NetAddress& endpoint) override { _open.erase(keyOf(endpoint)); }
    void send(const NetAddress& from, Packet& datagram) override {
        datagram.rewindToRead();
        Heard heard{_now, from, -1, {}};
        if (MasterServerMessage::readRequestType(datagram, heard.type) &&
            heard.type == MasterServerMessage::HEARTBEAT) {
            MasterServerMessage::readHeartbeatFields(datagram, heard.heartbeat);
        }
        _heard.push_back(heard);
        if (_open.count(keyOf(from)) == 0) return;
        Packet reply(Packet::NETWORK, 256);
        if (heard.heartbeat.bReplyRequested) {
            MasterServerMessage::writeRegistered(reply, _interval);
            queue(from, reply);
        }
        if (_bChatty) {
            MasterServerMessage::Match match;
            match.peer = NetAddress(0x7F000001u, 5000);
            reply.rewindToWrite();
            MasterServerMessage::writeMatch(reply, match);
            queue(from, reply);
            reply.rewindToWrite();
            MasterServerMessage::writeError(reply, UString("The matchmaking server is full."));
            queue(from, reply);
        }
    }
    bool receive(const NetAddress& at, Packet& reply) override {
        std::deque<std::vector<uint8_t>>& waiting = _replies[keyOf(at)];
        if (waiting.empty()) return false;
        reply.rewindToWrite();
        reply.doBytes(waiting.front().data(), int(waiting.front().size()));
        reply.rewindToRead();
        waiting.pop_front();
        return true;
    }
    double now() const override { return _now; }
    void step() override { _now += MatchmakerLink::STEP; }
    void skip(double seconds) override { _now += seconds; }

    const std::vector<Heard>& heard() const { return _heard; }

private:
    static uint64_t keyOf(const NetAddress& address) {
        return uint64_t(address.getIP()) << 16 | address.getPort();
    }
    void queue(const NetAddress& to, const Packet& reply) {
        _replies[keyOf(to)].emplace_back(reply.data(), reply.data() + reply.getLength());
    }

    const double _interval;
    const bool _bChatty;
    double _now = 0.0;
    uint16_t _nextPort = 1024;
    std::set<uint64_t> _open;
    std::map<uint64_t, std::deque<std::vector<uint8_t>>> _replies;
    std::vector<Heard> _heard;
};

// The forger's own /16s are 127.1 to 127.8, the players' 127.200 to 127.203.
struct ForgerRun {
    FixedIntervalServer server;
    MatchCrowd crowd;
    PatternForger* forger;

    ForgerRun(const ForgerPattern& pattern, double interval, bool bChatty, double seconds)
        : server(interval, bChatty), crowd(server) {
        std::vector<uint32_t> own;
        std::vector<uint32_t> players;
        for (int a = 1; a <= 8; ++a) own.push_back(loopbackAddress(a, 0, 0));
        for (int a = 200; a < 204; ++a) players.push_back(loopbackAddress(a, 0, 0));
        auto attacker = std::make_unique<PatternForger>(pattern, own, players, 0.0);
        forger = attacker.get();
        crowd.addAttacker(std::move(attacker));
        crowd.runUntil(seconds);
        forger->finish(crowd);
    }
};

class PatternForgerTest : public ::testing::Test {
protected:
    EngineScope scope;
};

TEST_F(PatternForgerTest, SendsEachStepFromEachEndpointAtItsTime) {
    const ForgerRun run(patternOf("rate=10 sources=fresh networks=own spread=4x1 lead=0 "
                                  "steps=register/2+0,wait/2+1,report1/4+2.5,leave+0"),
                        20.0, false, 9.995);
    // Endpoints start at 0, 0.1, ... 9.9 s; the last whose script ends
    // within the run started at 6.4 s.
    EXPECT_EQ(100, run.forger->endpointsStarted());
    std::map<uint64_t, std::vector<const FixedIntervalServer::Heard*>> byEndpoint;
    for (const FixedIntervalServer::Heard& heard : run.server.heard()) {
        byEndpoint[uint64_t(heard.from.getIP()) << 16 | heard.from.getPort()].push_back(&heard);
    }
    EXPECT_EQ(100u, byEndpoint.size());
    std::set<uint32_t> sixteens;
    for (const auto& [key, datagrams] : byEndpoint) {
        const double start = datagrams.front()->at;
        const std::vector<double> offsets = {0.0, 1.0, 3.5, 3.5};
        for (size_t n = 0; n < datagrams.size(); ++n) {
            EXPECT_NEAR(start + offsets[n], datagrams[n]->at, 0.011);
        }
        ASSERT_FALSE(datagrams.empty());
        EXPECT_TRUE(datagrams[0]->heartbeat.bReplyRequested);
        if (datagrams.size() < 4) {
            EXPECT_GT(start + offsets[datagrams.size()], 9.99);
            continue;
        }
        EXPECT_FALSE(datagrams[1]->heartbeat.bInGame);
        EXPECT_TRUE(datagrams[2]->heartbeat.bInGame);
        EXPECT_EQ(1, datagrams[2]->heartbeat.playersHere);
        EXPECT_EQ(4, datagrams[2]->heartbeat.maxPlayers);
        EXPECT_EQ(MasterServerMessage::LEAVE, datagrams[3]->type);
        sixteens.insert(datagrams[0]->from.getIP() >> 16);
    }
    EXPECT_EQ(4u, sixteens.size());
    EXPECT_EQ(run.server.heard().size(), size_t(run.crowd.attackerDatagrams()));
}

// Its sources: fresh addresses, a few again with a new port each time, or
// one endpoint each; in its own /16s, or in the players' /16s beside or in
// their own /24 (127.a.1, whose .1 is the player).
TEST_F(PatternForgerTest, TakesTheSourcesItsPatternNames) {
    struct Case {
        const char* sources;
        size_t endpoints;
        size_t addresses;
    };
    const Case cases[] = {
        {"sources=fresh networks=own spread=2x3", 60, 60},
        {"sources=addresses:5 networks=own spread=2x3", 60, 5},
        {"sources=endpoints:5 networks=own spread=2x3", 5, 5},
        {"sources=fresh networks=players16 spread=4x2", 60, 60},
        {"sources=fresh networks=players24 spread=4x1", 60, 60},
    };
    for (const Case& c : cases) {
        const ForgerRun run(
            patternOf(std::string("rate=10 lead=0 steps=register/2+0 ") + c.sources), 20.0, false,
            5.995);
        std::set<uint64_t> endpoints;
        std::set<uint32_t> addresses;
        for (const FixedIntervalServer::Heard& heard : run.server.heard()) {
            const uint32_t ip = heard.from.getIP();
            endpoints.insert(uint64_t(ip) << 16 | heard.from.getPort());
            addresses.insert(ip);
            const int a = int(ip >> 16 & 255u);
            const int b = int(ip >> 8 & 255u);
            if (std::string(c.sources).find("own") != std::string::npos) {
                EXPECT_TRUE(a >= 1 && a <= 2) << c.sources;
            } else {
                EXPECT_TRUE(a >= 200 && a < 204) << c.sources;
                // Never the player's own address.
                EXPECT_TRUE(b != 1 || (ip & 255u) != 1) << c.sources;
                EXPECT_EQ(std::string(c.sources).find("players24") != std::string::npos, b == 1)
                    << c.sources;
            }
        }
        EXPECT_EQ(c.endpoints, endpoints.size()) << c.sources;
        EXPECT_EQ(c.addresses, addresses.size()) << c.sources;
    }
}

// A heartbeat within half a second of one or two intervals of its
// endpoint's last datagram keeps the interval by luck; a pattern none of
// whose gaps could keep an interval told guesses nothing.
TEST_F(PatternForgerTest, CountsTheHeartbeatsThatKeepTheirIntervalByLuck) {
    struct Case {
        const char* steps;
        bool bLucky;
    };
    const Case cases[] = {
        {"register/2+0,wait/2+20", true},      {"register/2+0,wait/2+20.45", true},
        {"register/2+0,report1/2+40.4", true}, {"register/2+0,wait/2+0.01", false},
        {"register/2+0,wait/2+10", false},     {"register/2+0,wait/2+20.6", false},
        {"register/2+0,wait/2+30", false},     {"wait/2+0,wait/2+20", false},
    };
    for (const Case& c : cases) {
        const ForgerRun run(
            patternOf(std::string("rate=2 sources=fresh spread=4x1 lead=0 steps=") + c.steps), 20.0,
            false, 50.0);
        EXPECT_EQ(c.bLucky ? run.forger->heartbeats() : 0, run.forger->luckyGuesses()) << c.steps;
        EXPECT_GT(run.forger->heartbeats(), 0) << c.steps;
        EXPECT_EQ(c.bLucky ? 1.0 : 0.0, run.forger->guessOdds()) << c.steps;
    }
}

// It cannot read the replies: what it sends is the same whatever they say.
TEST_F(PatternForgerTest, SendsTheSameWhateverTheServerReplies) {
    const ForgerPattern pattern = patternOf(
        "rate=5 sources=endpoints:3 networks=players16 spread=4x1 lead=0 "
        "steps=register/2+0,wait/2+3,report2/4+7.5,leave+1");
    const ForgerRun quiet(pattern, 3.0, false, 30.0);
    const ForgerRun chatty(pattern, 7.5, true, 30.0);
    ASSERT_EQ(quiet.server.heard().size(), chatty.server.heard().size());
    for (size_t n = 0; n < quiet.server.heard().size(); ++n) {
        const FixedIntervalServer::Heard& a = quiet.server.heard()[n];
        const FixedIntervalServer::Heard& b = chatty.server.heard()[n];
        EXPECT_EQ(a.at, b.at);
        EXPECT_TRUE(a.from.sameEndpoint(b.from));
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.heartbeat.bInGame, b.heartbeat.bInGame);
    }
    EXPECT_GT(chatty.forger->matches(), 0);
    EXPECT_GT(chatty.forger->refusals(), 0);
}

// A player's try whose last match named no player, and that ended without a
// game, is one a forger won: a server that matches every datagram with an
// endpoint of nobody wins each of its tries, one that matches nothing none.
TEST_F(PatternForgerTest, APlayersTriesLostToAForgerAreCounted) {
    for (const bool bChatty : {true, false}) {
        FixedIntervalServer server(3.0, bChatty);
        MatchCrowd crowd(server);
        HonestPlayer::Settings settings;
        settings.tries = 2;
        crowd.addPlayer(loopbackAddress(200, 1, 1), settings);
        crowd.runUntil(120.0);
        const HonestPlayer& player = *crowd.players().front();
        EXPECT_LT(player.playingWithOthersFrom(), 0.0);
        EXPECT_EQ(bChatty ? 2 : 0, player.triesLostToForgers()) << bChatty;
        EXPECT_EQ(bChatty ? 2 : 1, player.triesUsed()) << bChatty;
    }
}

// ---- the evaluator ------------------------------------------------------------------

ForgerEvaluator::ServerFactory matchmakerRules() {
    return [](uint64_t secret) {
        Matchmaker::Settings settings;
        settings.secret = secret;
        return std::make_unique<MatchmakerLink>(settings);
    };
}

class ForgerEvaluatorTest : public ::testing::Test {
protected:
    EngineScope scope;
};

// The crowd beside the pattern plays with the draws of the crowd alone, so a
// pattern that the server cannot heed (leaves from strangers) costs exactly
// nothing.
TEST_F(ForgerEvaluatorTest, APatternTheServerCannotHeedCostsNothing) {
    ForgerEvaluator evaluator(matchmakerRules(), ForgerEvaluator::searchCrowds());
    const ForgerEvaluation evaluation = evaluator.evaluate(
        patternOf("rate=5 sources=fresh networks=players16 spread=24x1 lead=30 steps=leave+0"),
        {1});
    ASSERT_EQ(3u, evaluation.crowds.size());
    for (const CrowdOutcome& crowd : evaluation.crowds) {
        EXPECT_EQ(crowd.playedAlone, crowd.played) << crowd.crowd;
        EXPECT_EQ(0, crowd.harm()) << crowd.crowd;
        // Five a second from 30 s before the first player to the end.
        EXPECT_NEAR(5.0 * (crowd.seconds - 30.0), double(crowd.datagrams), 5.0) << crowd.crowd;
    }
    EXPECT_EQ(24, evaluation.crowds[0].playedAlone);
    EXPECT_FALSE(evaluation.guesses());
    EXPECT_EQ("", evaluation.missedTargets());
}

// The targets read each crowd against the crowd alone.
TEST(ForgerEvaluationTest, MissedTargetsReadEachCrowdAgainstTheCrowdAlone) {
    struct Case {
        double rate;
        double guessOdds;
        int played;
        int playedAlone;
        int triesWon;
        long luckyGuesses;
        bool bMissed;
    };
    const Case cases[] = {
        // Guessing nothing, it may cost one player's game of those that
        // play alone, whatever its tries.
        {1000.0, 0.0, 23, 24, 30, 0, false},
        {1.0, 0.0, 22, 24, 6, 0, true},
        {1.0, 0.0, 19, 20, 6, 0, false},
        // Guessing, it wins at most a try for each lucky guess, whatever the
        // link costs the tries after.
        {1000.0, 0.1, 10, 24, 40, 40, false},
        {1000.0, 0.1, 10, 24, 41, 40, true},
        // And at 100 a second or fewer leaves nine in ten a game.
        {100.0, 0.1, 22, 24, 2, 10, false},
        {100.0, 0.1, 21, 24, 3, 10, true},
        {101.0, 0.1, 21, 24, 3, 10, false},
    };
    for (const Case& c : cases) {
        ForgerEvaluation evaluation;
        evaluation.pattern.rate = c.rate;
        CrowdOutcome crowd;
        crowd.crowd = "crowd";
        crowd.players = 24;
        crowd.played = c.played;
        crowd.playedAlone = c.playedAlone;
        crowd.triesLost = 3 * c.triesWon;
        crowd.triesWon = c.triesWon;
        crowd.luckyGuesses = c.luckyGuesses;
        crowd.guessOdds = c.guessOdds;
        evaluation.crowds.push_back(crowd);
        EXPECT_EQ(c.bMissed, !evaluation.missedTargets().empty())
            << c.rate << " " << c.played << " " << c.triesWon << ": " << evaluation.missedTargets();
    }
}

// ---- the search ---------------------------------------------------------------------

TEST(ForgerSearchTest, ItsPatternsAreWithinTheirBoundsAndReadBackAsTried) {
    std::mt19937_64 random(7);
    ForgerPattern pattern = ForgerSearch::randomPattern(random, ForgerPattern::RATE_MOST);
    for (int n = 0; n < 2000; ++n) {
        pattern = n % 10 == 0 ? ForgerSearch::randomPattern(random, 50.0)
                              : ForgerSearch::mutated(pattern, random, 50.0);
        ForgerPattern read;
        std::string why;
        ASSERT_TRUE(ForgerPattern::parse(pattern.text(), read, why))
            << pattern.text() << ": " << why;
        ASSERT_EQ(pattern.text(), read.text());
        EXPECT_EQ(pattern.steps, read.steps) << pattern.text();
        EXPECT_EQ(pattern.rate, read.rate) << pattern.text();
        EXPECT_LE(pattern.rate, 50.0);
    }
}

// A landscape whose worst pattern is known: a registration and a waiting
// heartbeat 7.5 s later, as rarely as can be; the more it differs, the less
// it costs.
ForgerSearch::Score knownLandscape(const ForgerPattern& pattern) {
    using Kind = ForgerStep::Kind;
    const bool bShape = pattern.steps.size() == 2 && pattern.steps[0].kind == Kind::REGISTER &&
                        pattern.steps[1].kind == Kind::WAIT;
    const double gap = pattern.steps.back().gap;
    ForgerSearch::Score score;
    score.harm = bShape ? 100 - int(std::fabs(gap - 7.5) * 4) : 1;
    score.perDatagram = score.harm / pattern.rate;
    score.bGuesses = pattern.steps.back().kind == Kind::WAIT;
    return score;
}

TEST(ForgerSearchTest, ClimbsToTheWorstPatternOfAKnownLandscape) {
    ForgerSearch::Settings settings;
    settings.seed = 3;
    settings.evaluations = 3000;
    ForgerSearch search(knownLandscape, settings);
    search.run();
    ASSERT_FALSE(search.worst(true).empty());
    const ForgerSearch::Found& worst = search.worst(true).front();
    EXPECT_EQ(2u, worst.pattern.steps.size()) << worst.pattern.text();
    EXPECT_NEAR(7.5, worst.pattern.steps.back().gap, 0.25) << worst.pattern.text();
    EXPECT_EQ(ForgerPattern::RATE_LEAST, worst.pattern.rate) << worst.pattern.text();
}

// Each kind apart, the worst first, one of each shape (its sources' kind and
// its steps' kinds), each pattern tried once, and for one seed the same
// patterns in the same order.
TEST(ForgerSearchTest, KeepsTheWorstOfEachKindTriesEachOnceAndRepeatsForItsSeed) {
    const auto searched = [](uint64_t seed, std::vector<std::string>& tried) {
        ForgerSearch::Settings settings;
        settings.seed = seed;
        settings.evaluations = 300;
        settings.kept = 5;
        ForgerSearch search(
            [&](const ForgerPattern& pattern) {
                tried.push_back(pattern.text());
                ForgerSearch::Score score;
                score.harm = int(pattern.steps.size()) - 2;
                score.perDatagram = score.harm + pattern.lead / 100.0;
                score.bGuesses = pattern.steps.front().kind == ForgerStep::Kind::REGISTER;
                return score;
            },
            settings);
        search.run();
        return search;
    };
    std::vector<std::string> first;
    std::vector<std::string> again;
    std::vector<std::string> other;
    const ForgerSearch search = searched(11, first);
    searched(11, again);
    searched(12, other);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(300u, first.size());
    EXPECT_EQ(first.size(), std::set<std::string>(first.begin(), first.end()).size());
    for (bool bGuessing : {false, true}) {
        const std::vector<ForgerSearch::Found>& kept = search.worst(bGuessing);
        ASSERT_FALSE(kept.empty());
        EXPECT_LE(kept.size(), 5u);
        std::set<std::string> shapes;
        for (size_t n = 0; n < kept.size(); ++n) {
            std::string shape = std::to_string(int(kept[n].pattern.sources));
            for (const ForgerStep& step : kept[n].pattern.steps) shape += int(step.kind) + '0';
            EXPECT_TRUE(shapes.insert(shape).second) << kept[n].pattern.text();
            EXPECT_EQ(bGuessing, kept[n].score.bGuesses);
            EXPECT_GT(kept[n].score.harm, 0);
            if (n > 0) {
                EXPECT_GE(kept[n - 1].score.perDatagram, kept[n].score.perDatagram);
            }
        }
    }
}

// ---- the targets, on the matchmaker's rules ---------------------------------------

class ForgerTargetsTest : public ::testing::Test {
protected:
    static std::vector<uint32_t> seeds() { return {1}; }

    static void expectHeldToTheTargets(const char* pattern) {
        ForgerEvaluator evaluator(matchmakerRules(), ForgerEvaluator::targetCrowds());
        const ForgerEvaluation evaluation = evaluator.evaluate(patternOf(pattern), seeds());
        EXPECT_EQ("", evaluation.missedTargets()) << evaluation.summary();
    }

    EngineScope scope;
};

// The forgers an operator measured on the rules of 65eb54b2, and the
// patterns that a search found worst there: each is held to the targets.
const char* const WORST_FOUND[] = {
    // A registration and a waiting heartbeat 10 ms later, from fresh forged
    // sources, 1 a second and 10.
    "rate=1 sources=fresh networks=own spread=16x1 lead=20 steps=register/2+0,wait/2+0.01",
    "rate=10 sources=fresh networks=own spread=16x1 lead=20 steps=register/2+0,wait/2+0.01",
    // The worst of an hour's search, each of a shape of its own: seven
    // forged endpoints, each registering again every 7 s; a registration
    // and one of a host at once 7.5 s later; eleven endpoints, each
    // registering twice 7.5 s apart every 11 s.
    "rate=1 sources=endpoints:7 networks=players24 spread=107x1 lead=17.7 steps=register/4+15.76",
    "rate=1 sources=addresses:2 networks=own spread=6x1 lead=31.8 "
    "steps=register/2+37.16,at-once/5+7.5",
    "rate=1 sources=endpoints:11 networks=own spread=140x1 lead=33.6 "
    "steps=register/2+34.73,register/5+7.5",
    // A registration and a second datagram from its endpoint 1.6 s later,
    // before its tries could end.
    "rate=1 sources=fresh networks=own spread=16x1 lead=20 steps=register/2+0,register/2+1.6",
    "rate=1 sources=fresh networks=own spread=16x1 lead=20 steps=register/2+0,wait/2+1.6",
    // The worst of an hour's search on these rules: a registration, and a
    // running game's report of room from its endpoint a minute later, its
    // forged pairs of registrations having come as games of two.
    "rate=1 sources=addresses:22 networks=own spread=12x8 lead=34.5 "
    "steps=register/2+0,report0/5+60",
    "rate=1 sources=fresh networks=own spread=16x1 lead=49.6 steps=register/2+6.55,report0/4+60",
    // A registration and one waiting heartbeat 7.5 s later, 100 a second: a
    // gap that keeps one short interval in four. Its lucky readers say
    // nothing after their guess, and are paired within two of their
    // intervals or never.
    "rate=100 sources=fresh networks=own spread=16x1 lead=20 steps=register/2+0,wait/2+7.5",
    // A registration and one waiting heartbeat 20 s later, 100 a second: a
    // gap that keeps no short interval, and one of the normal ones 1 time in
    // 13.7 once guesses win.
    "rate=100 sources=fresh networks=own spread=16x1 lead=20 steps=register/2+0,wait/2+20",
    // A registration and one that hosts at once 1.6 s later.
    "rate=1 sources=fresh networks=own spread=43x2 lead=12.2 steps=register/2+0,at-once/231+1.59",
    // The worst that guess of an hour's search on the rules before a
    // registrant had to show that it reads to be paired: the report of room
    // 52 s or a minute after the registration, and a report of a changed
    // game 18 s later; a lucky host is sent one guest at a time.
    "rate=1 sources=fresh networks=own spread=7x2 lead=37.3 steps=register/2+0,report0/5+52.28",
    ("rate=1 sources=fresh networks=own spread=11x4 lead=34.5 "
     "steps=register/2+0,report0/5+60,report1/4+17.89"),
    // The worst that guesses of the brief search below, on the rules where a
    // try again is timed by the round trip its address showed: a
    // registration, a waiting heartbeat 9 s later and one that hosts at
    // once a minute on.
    "rate=1 sources=fresh networks=own spread=1x44 lead=19.3 "
    "steps=register/5+47.41,wait/2+9,at-once/3+55.82",
    // Of an hour's search on the rules before a reader's datagrams at any
    // time stopped counting as its answer to a failed match: a
    // registration, a waiting heartbeat 3.78 s later and a registration
    // from the same endpoint 9.46 s on.
    "rate=1 sources=fresh networks=own spread=16x1 lead=5.9 "
    "steps=register/5+39.78,wait/2+3.78,register/2+9.46",
    // Of the same search: 23 endpoints in turn, each hosting at once, its
    // report of room 28.5 s later, a waiting heartbeat 30 s on and a leave
    // 6 s on. Its lucky readers' running games took a player at a time and
    // left in their turn, which blamed nobody before a running game's leave
    // with its guest on the way was that game's failure.
    "rate=1 sources=endpoints:23 networks=own spread=248x1 lead=30.4 "
    "steps=at-once/2+0.07,report0/5+28.5,wait/2+30,leave+6",
    // The worst of an hour's search on the rules before a registration from
    // the same endpoint drew an interval of its own: 36 endpoints in turn,
    // each hosting at once, a waiting heartbeat 8.52 s later, a report of a
    // full game 25.91 s on and another registration 38.83 s on. A gap that
    // kept an endpoint's interval once kept it in each registration after.
    "rate=1 sources=endpoints:36 networks=own spread=20x5 lead=48.2 "
    "steps=at-once/2+47.53,wait/2+8.52,report3/2+25.91,at-once/3+38.83",
    // Of a search of 15 minutes with the crowds playing 180 s after their
    // last player: 71 endpoints of the players' /24s, each a report of an
    // empty game, a registration 0.1 s later and a waiting heartbeat 8 s
    // on. Its lucky readers paired with each other came as full games and
    // proved their hosts, which its next reports opened to the last tries
    // of any standing.
    "rate=1 sources=endpoints:71 networks=players24 spread=9x14 lead=41.7 "
    "steps=report0/2+0.5,register/2+0.1,wait/2+8",
    // The worst of an hour's search on the rules before a reader's claim
    // that its match was lost counted towards guesses winning: fresh sources
    // of the players' /24s, each hosting at once, waiting heartbeats 8 s and
    // 16 s later and a leave 8 s on. Its lucky readers said they still
    // waited after every match, so that nobody failed them, guesses never
    // counted as winning and the short intervals stayed.
    "rate=1 sources=fresh networks=players24 spread=180x1 lead=14.6 "
    "steps=at-once/2+20.43,wait/2+8,wait/2+8,leave+8",
    // Two that left 20 of 24 a game on links of 2 s and 5 % (24 alone)
    // while a host whose guest did not get in rested for a minute: a match
    // between two players there loses about one join in eight to their
    // links, and the host ran its game with room while the crowd's last
    // players were paired elsewhere. A registration and a waiting heartbeat
    // 8 s later, in the players' own /24s:
    "rate=1 sources=fresh networks=players24 spread=23x1 lead=33.6 steps=register/2+34.73,wait/5+8",
    // and a registration, a waiting heartbeat 6.29 s later and a running
    // game's report of room a minute on, 10 a second. Its lucky readers,
    // silent for that minute, came back as games with five places and said
    // nothing more; they took guests of their own standing for their
    // patience, and then guests of any, before a game with room had to go
    // on reporting.
    "rate=10 sources=fresh networks=own spread=49x19 lead=40.8 "
    "steps=register/2+0,wait/2+6.29,report0/5+60",
    // The same at 1 a second, which won 16 tries of the larger crowd for 15
    // lucky guesses while a proven host took several guests at once: two of
    // its lucky readers paired with each other proved one of them, whose game
    // of two places then reported five.
    "rate=1 sources=fresh networks=own spread=49x19 lead=40.8 "
    "steps=register/2+0,wait/2+6.29,report0/5+60",
    // The worst of an hour's search on the rules before a first heartbeat
    // later than any round trip counted as a guess that missed, and a
    // guest's timed leave beside a host that waited for it in vain as its
    // silence: 12 addresses of the players' /24s, each hosting at once, a
    // waiting heartbeat 8.14 s later and a leave 10 s on. Its misses showed
    // nothing and its lucky readers' matches ended unknown, so that for the
    // crowd's first 100 s or so standings did not count and guesses did
    // not win, and the players of that time lost their tries to it.
    "rate=1.54 sources=addresses:12 networks=players24 spread=164x4 lead=14.6 "
    "steps=at-once/2+25.33,wait/2+8.14,leave+10",
};

class ForgerTargetsRowTest : public ForgerTargetsTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(ForgerTargetsRowTest, TheWorstFoundHoldToTheTargets) {
    expectHeldToTheTargets(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, ForgerTargetsRowTest, ::testing::ValuesIn(WORST_FOUND));

// The worst that a brief search finds hold to the targets; it runs only when
// asked for (--gtest_also_run_disabled_tests), as it takes seconds, and its
// worst is a row above. On the rules before a try again was timed by the
// round trip its address showed, it found a registration, a waiting
// heartbeat 3 s later and one that hosts at once a minute on, 1.77
// endpoints a second in the players' /16s: on links of 2 s and 5 % 16 of 24
// played beside it (22 alone).
TEST_F(ForgerTargetsTest, DISABLED_TheWorstABriefSearchFindsHoldToTheTargets) {
    ForgerEvaluator searching(matchmakerRules(), ForgerEvaluator::searchCrowds());
    ForgerSearch::Settings settings;
    settings.seed = 1;
    // Low rates: their evaluations are quick, and cost the most for each
    // datagram.
    settings.evaluations = 40;
    settings.kept = 2;
    settings.rateMost = 10.0;
    ForgerSearch search(
        [&](const ForgerPattern& pattern) {
            const ForgerEvaluation evaluation = searching.evaluate(pattern, {1});
            return ForgerSearch::Score{evaluation.harmPerDatagram(), evaluation.harm(),
                                       evaluation.guesses()};
        },
        settings);
    search.run();
    ForgerEvaluator confirming(matchmakerRules(), ForgerEvaluator::targetCrowds());
    for (bool bGuessing : {false, true}) {
        for (const ForgerSearch::Found& found : search.worst(bGuessing)) {
            const ForgerEvaluation evaluation = confirming.evaluate(found.pattern, seeds());
            EXPECT_EQ("", evaluation.missedTargets()) << found.pattern.text() << "\n"
                                                      << evaluation.summary();
        }
    }
}

}  // namespace

#include "support/MatchHonestGames.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "support/MatchAttacks.h"
// The support library is built without the server's folder on its path; the
// bounds of these cases come from its rules.
#include "../../tools/matchd/MatchRules.h"

namespace {

// The server's heartbeat interval. A lost datagram costs a player less than
// it: a lost heartbeat one interval of its own, a lost match its guest's
// tries, the second before it tries again, and a new reading.
constexpr double INTERVAL = 30.0;
// The crowd's clock moves in steps, and a datagram leaves in the step after
// it is due: a second covers the few on a player's way to its game.
constexpr double STEPS_LATE = 1.0;

// A registrant shows that it reads at its first waiting heartbeat, one
// short interval after its registered reply: on a perfect link, within the
// longest of those.
double readsWithin() {
    return MatchRules::intervalsTo(true, INTERVAL);
}

// Player n of a /16 of its own, 127.(160 + n).1.1.
uint32_t ownNetwork(int n) {
    return loopbackAddress(160 + n, 1, 1);
}

HonestPlayer::Settings from(double start, int places) {
    HonestPlayer::Settings settings;
    settings.start = start;
    settings.maxPlayers = places;
    return settings;
}

HonestPlayer::Settings hostingAtOnce(double start, int places) {
    HonestPlayer::Settings settings = from(start, places);
    settings.bHostsAtOnce = true;
    return settings;
}

const HonestPlayer& player(const MatchCrowd& crowd, size_t n) {
    return *crowd.players()[n];
}

// The address a player's first session came from, as the server's log names it.
std::string addressOf(const HonestPlayer& p) {
    const uint32_t ip = p.ip();
    return printedText("%u.%u.%u.%u", ip >> 24, (ip >> 16) & 255u, (ip >> 8) & 255u, ip & 255u);
}

// The checks a case makes, each adding what went wrong to what it returns.
std::string everyonePlays(const MatchCrowd& crowd) {
    std::string wrong;
    for (size_t n = 0; n < crowd.players().size(); ++n) {
        if (player(crowd, n).playingWithOthersFrom() < 0.0) {
            wrong += printedText("player %zu (%s) never played; ", n,
                                 addressOf(player(crowd, n)).c_str());
        }
    }
    return wrong;
}

// The late partners of a pattern: players of /16s of their own that come
// one every LATE_SPACING seconds after the others, so that a player whose
// matches failed on its link still finds partners; they need not play
// themselves. Of the /16s 127.220 and on.
constexpr int LATE_PARTNERS = 6;
constexpr double LATE_SPACING = 30.0;
constexpr int FIRST_LATE_NETWORK = 60;
// What the late partners add to a pattern's time: their coming, and the
// last one's pairing.
constexpr double LATE_TIME = LATE_PARTNERS * LATE_SPACING + 60.0;

bool isLatePartner(const HonestPlayer& p) {
    return p.settings().bPartnerOnly;
}

// Every player plays but the late partners.
std::string everyoneButTheLatePlays(const MatchCrowd& crowd) {
    std::string wrong;
    for (size_t n = 0; n < crowd.players().size(); ++n) {
        const HonestPlayer& p = player(crowd, n);
        if (!isLatePartner(p) && p.playingWithOthersFrom() < 0.0) {
            wrong += printedText("player %zu (%s) never played; ", n, addressOf(p).c_str());
        }
    }
    return wrong;
}

}  // namespace

// Shown to read, it is paired at once, or it is the earliest reader in
// line and the next to read pairs with it: a player that comes within
// spacing of its reading, and reads within as long. Its guest connects
// GUEST_CONNECTS_AFTER after its match, its host listening by then.
double pairedWithin(double spacing) {
    return readsWithin() + spacing + readsWithin() + MatchRules::GUEST_CONNECTS_AFTER + STEPS_LATE;
}

std::string everyoneIsPaired(const MatchCrowd& crowd) {
    std::string wrong;
    for (size_t n = 0; n < crowd.players().size(); ++n) {
        const HonestPlayer& p = player(crowd, n);
        if (!isLatePartner(p) && p.playingWithOthersFrom() < 0.0 &&
            p.pairedWithAPlayerFrom() < 0.0) {
            wrong += printedText("player %zu (%s) was never paired; ", n, addressOf(p).c_str());
        }
    }
    return wrong;
}

std::function<std::string(const MatchCrowd&)> mostPlay(double share) {
    return [share](const MatchCrowd& crowd) {
        int players = 0;
        int played = 0;
        for (size_t n = 0; n < crowd.players().size(); ++n) {
            const HonestPlayer& p = player(crowd, n);
            if (isLatePartner(p)) continue;
            ++players;
            if (p.playingWithOthersFrom() >= 0.0) ++played;
        }
        if (played >= share * players) return std::string();
        return printedText("%d of %d played, fewer than %.0f %%; ", played, players, share * 100.0);
    };
}

namespace {

std::string waitsAtMost(const MatchCrowd& crowd, double seconds) {
    std::string wrong;
    for (size_t n = 0; n < crowd.players().size(); ++n) {
        const HonestPlayer& p = player(crowd, n);
        if (p.playingWithOthersFrom() >= 0.0 && p.waited() > seconds) {
            wrong += printedText("player %zu waited %.1f s; ", n, p.waited());
        }
    }
    return wrong;
}

std::string noGameSentAPlayerWhileFull(const MatchCrowd& crowd) {
    std::string wrong;
    for (size_t n = 0; n < crowd.players().size(); ++n) {
        if (player(crowd, n).matchesWhileFull() > 0) {
            wrong += printedText("player %zu's full game was sent %d players; ", n,
                                 player(crowd, n).matchesWhileFull());
        }
    }
    return wrong;
}

std::string joined(const MatchCrowd& crowd, size_t guest, size_t host) {
    const std::vector<const HonestPlayer*>& hosts = player(crowd, guest).joined();
    if (std::find(hosts.begin(), hosts.end(), &player(crowd, host)) != hosts.end()) return "";
    return printedText("player %zu did not join player %zu's game; ", guest, host);
}

// The count players from the first given played one game together: whoever
// reads first among them hosts it.
std::string filledOneGame(const MatchCrowd& crowd, size_t first, int count) {
    for (size_t host = first; host < first + size_t(count); ++host) {
        if (player(crowd, host).guestsHosted() != count - 1) continue;
        std::string wrong;
        for (size_t guest = first; guest < first + size_t(count); ++guest) {
            if (guest != host) wrong += joined(crowd, guest, host);
        }
        return wrong;
    }
    return printedText("players %zu to %zu did not fill a game; ", first,
                       first + size_t(count) - 1);
}

std::string hosted(const MatchCrowd& crowd, size_t host, int guests) {
    if (player(crowd, host).guestsHosted() == guests) return "";
    return printedText("player %zu's game took %d guests, not %d; ", host,
                       player(crowd, host).guestsHosted(), guests);
}

// Players of one game size from the line, one every spacing seconds,
// each from the address the function gives.
HonestGameCase fromTheLine(const std::string& label, const std::string& crowdText, int places,
                           uint32_t (*address)(int)) {
    const int players = 12;
    const double spacing = 2.0;
    return {label,
            printedText("%d players of %s, %d places, %.0f s apart, each waiting for a match",
                        players, crowdText.c_str(), places, spacing),
            printedText("each plays within %.0f s; a running game with room takes newcomers; no "
                        "full game is sent a player",
                        pairedWithin(spacing)),
            [=](MatchCrowd& crowd) {
                for (int n = 0; n < players; ++n)
                    crowd.addPlayer(address(n), from(spacing * n, places));
                crowd.runUntil(spacing * (players - 1) + pairedWithin(spacing));
            },
            [=](const MatchCrowd& crowd) {
                return everyonePlays(crowd) + waitsAtMost(crowd, pairedWithin(spacing)) +
                       noGameSentAPlayerWhileFull(crowd);
            }};
}

uint32_t sixteenOfItsOwn(int n) {
    return ownNetwork(n);
}
uint32_t behindOneAddress(int) {
    return loopbackAddress(2, 1, 1);
}
uint32_t ofOneTwentyFour(int n) {
    return loopbackAddress(3, 1, 1 + n);
}
uint32_t ofOneSixteen(int n) {
    return loopbackAddress(7, 1 + n, 1);
}

// A player hosts at once; its guests, and the players of another full
// game, come 5 s apart.
HonestGameCase atOnce(int places) {
    const int guests = places - 1;
    const int comers = guests + places;
    return {
        printedText("at-once/%d", places),
        printedText("a player hosts at once, %d places; %d players come 5 s apart", places, comers),
        printedText(
            "its game takes the first %d, the others play a game of their own; all play; no "
            "full game is sent a player",
            guests),
        [=](MatchCrowd& crowd) {
            crowd.addPlayer(ownNetwork(0), hostingAtOnce(0.0, places));
            for (int n = 1; n <= comers; ++n) crowd.addPlayer(ownNetwork(n), from(5.0 * n, places));
            crowd.runUntil(5.0 * comers + pairedWithin(5.0));
        },
        [=](const MatchCrowd& crowd) {
            return everyonePlays(crowd) + hosted(crowd, 0, guests) +
                   noGameSentAPlayerWhileFull(crowd);
        }};
}

// A player waits alone and presses "Start anyway"; three come after.
HonestGameCase startAnyway(int places) {
    const int guests = std::min(3, places - 1);
    return {printedText("anyway/%d", places),
            printedText("a player waits alone, %d places, and presses \"Start anyway\" after 12 s; "
                        "players come at 20, 30 and 40 s",
                        places),
            printedText("its game takes the first %d, the others pair; all play", guests),
            [=](MatchCrowd& crowd) {
                HonestPlayer::Settings waits = from(0.0, places);
                waits.startAnywayAfter = 12.0;
                crowd.addPlayer(ownNetwork(0), waits);
                for (int n = 1; n <= 3; ++n) {
                    crowd.addPlayer(ownNetwork(n), from(10.0 + 10.0 * n, places));
                }
                crowd.runUntil(40.0 + pairedWithin(10.0));
            },
            [=](const MatchCrowd& crowd) {
                return everyonePlays(crowd) + hosted(crowd, 0, guests) +
                       noGameSentAPlayerWhileFull(crowd);
            }};
}

HonestGameCase friendsGame() {
    return {"friends/2",
            "two players of the keyword \"red\" and two of matched games register in turn, 2 s "
            "apart",
            "red plays with red, the matched games with each other",
            [](MatchCrowd& crowd) {
                for (int n = 0; n < 4; ++n) {
                    HonestPlayer::Settings settings = from(2.0 * n, 2);
                    if (n % 2 == 0) settings.keyword = "red";
                    crowd.addPlayer(ownNetwork(n), settings);
                }
                // Each waits for the next of its kind, 4 s after it.
                crowd.runUntil(6.0 + pairedWithin(4.0));
            },
            [](const MatchCrowd& crowd) {
                return everyonePlays(crowd) + joined(crowd, 2, 0) + joined(crowd, 3, 1);
            }};
}

// Players fill a game of the places, as the case makes it; as many more
// come while it is full and fill a game of their own; an hour on, a guest
// of the first quits, and a newcomer comes 5 s later: it joins the game
// with room.
HonestGameCase fullForAnHour(const std::string& label, int places, bool bHostsAtOnce,
                             SessionDatagram lost) {
    const double hour = 3600.0;
    return {label,
            printedText(
                "%s, %d places, fill a game; as many come from 10 s, 2 s apart, and fill "
                "another; an hour on, a guest of the first quits and a player comes 5 s later%s",
                bHostsAtOnce ? "a host at once and its guests" : "players from the line", places,
                lost == SessionDatagram::IN_GAME_HEARTBEAT
                    ? "; the host's first report of its room is lost"
                    : ""),
            printedText("the full game is sent nobody for the hour; the newcomer joins it%s",
                        lost == SessionDatagram::IN_GAME_HEARTBEAT ? " within an interval" : ""),
            [=](MatchCrowd& crowd) {
                HonestPlayer::Settings host =
                    bHostsAtOnce ? hostingAtOnce(0.0, places) : from(0.0, places);
                // A host from the line reports its game first once a guest
                // has quit it.
                host.lost = lost;
                crowd.addPlayer(ownNetwork(0), host);
                for (int n = 1; n < places; ++n) {
                    HonestPlayer::Settings guest = from(2.0 * n, places);
                    // The first guest quits an hour on; the others stay.
                    if (n == 1) guest.playSeconds = hour;
                    crowd.addPlayer(ownNetwork(n), guest);
                }
                for (int n = 0; n < places; ++n) {
                    crowd.addPlayer(ownNetwork(10 + n), from(10.0 + 2.0 * n, places));
                }
                // Every game is full, and nobody sends anything until the
                // first guest quits, an hour into its game.
                crowd.runUntil(10.0 + 2.0 * (places - 1) + pairedWithin(2.0));
                const double quits = std::max(player(crowd, 1).playingWithOthersFrom(), 0.0) + hour;
                crowd.skip(std::max(quits - 1.0 - crowd.link().now(), 0.0));
                crowd.addPlayer(ownNetwork(20), from(quits + 5.0, places));
                crowd.runUntil(quits + 5.0 + pairedWithin(0.0) +
                               (lost == SessionDatagram::IN_GAME_HEARTBEAT ? INTERVAL : 0.0));
            },
            [=](const MatchCrowd& crowd) {
                const size_t newcomer = crowd.players().size() - 1;
                return everyonePlays(crowd) + noGameSentAPlayerWhileFull(crowd) +
                       joined(crowd, newcomer, 0) + filledOneGame(crowd, size_t(places), places);
            }};
}

// Two players from the line, 2 places, 2 s apart, one of them losing the
// first datagram of a kind; it plays within an interval of the time it
// would have.
HonestGameCase lostFromTheLine(const std::string& label, const char* what, size_t loser,
                               SessionDatagram lost, double secondComes) {
    return {label,
            printedText("two players from the line, 2 places, %.0f s apart; %s", secondComes, what),
            "both play, within an interval of the time they would have",
            [=](MatchCrowd& crowd) {
                for (size_t n = 0; n < 2; ++n) {
                    HonestPlayer::Settings settings = from(n == 0 ? 0.0 : secondComes, 2);
                    if (n == loser) settings.lost = lost;
                    crowd.addPlayer(ownNetwork(int(n)), settings);
                }
                crowd.runUntil(secondComes + pairedWithin(secondComes) + INTERVAL);
            },
            [=](const MatchCrowd& crowd) {
                std::string wrong =
                    everyonePlays(crowd) + waitsAtMost(crowd, pairedWithin(secondComes) + INTERVAL);
                if (!joined(crowd, 1, 0).empty() && !joined(crowd, 0, 1).empty()) {
                    wrong += "they did not play together; ";
                }
                return wrong;
            }};
}

// A host at once, 2 places or 4, whose first report of its game, or the
// first match it is sent while it runs, is lost; a player comes 5 s later.
HonestGameCase lostByAHostAtOnce(const std::string& label, const char* what, int places,
                                 SessionDatagram lost) {
    return {label,
            printedText("a host at once, %d places, %s; a player comes 5 s later", places, what),
            "the player joins it within an interval",
            [=](MatchCrowd& crowd) {
                HonestPlayer::Settings host = hostingAtOnce(0.0, places);
                host.lost = lost;
                crowd.addPlayer(ownNetwork(0), host);
                crowd.addPlayer(ownNetwork(1), from(5.0, places));
                crowd.runUntil(5.0 + pairedWithin(5.0) + INTERVAL);
            },
            [](const MatchCrowd& crowd) {
                return joined(crowd, 1, 0) + waitsAtMost(crowd, pairedWithin(5.0) + INTERVAL);
            }};
}

// A host at once and its guest play; the guest quits, then the host ends
// its game with its leave lost; two players come after.
HonestGameCase lostLeave() {
    return {"lost-leave",
            "a host at once, 2 places, and its guest play 30 s; the guest quits; the host ends "
            "its game at 50 s and its leave is lost; players come at 60 and 62 s",
            "both newcomers play",
            [](MatchCrowd& crowd) {
                HonestPlayer::Settings host = hostingAtOnce(0.0, 2);
                host.playSeconds = 50.0;
                host.lost = SessionDatagram::LEAVE;
                crowd.addPlayer(ownNetwork(0), host);
                HonestPlayer::Settings guest = from(5.0, 2);
                guest.playSeconds = 30.0;
                crowd.addPlayer(ownNetwork(1), guest);
                crowd.addPlayer(ownNetwork(2), from(60.0, 2));
                crowd.addPlayer(ownNetwork(3), from(62.0, 2));
                crowd.runUntil(62.0 + pairedWithin(2.0) + INTERVAL);
            },
            [](const MatchCrowd& crowd) { return everyonePlays(crowd); }};
}

// Sixteen players of one crowd, 2 places, a second apart.
HonestGameCase crowdOf(const std::string& label, const char* crowdText, uint32_t (*address)(int)) {
    return {label, printedText("16 players of %s, 2 places, a second apart", crowdText),
            printedText("each plays within %.0f s", pairedWithin(1.0)),
            [=](MatchCrowd& crowd) {
                for (int n = 0; n < 16; ++n) crowd.addPlayer(address(n), from(1.0 * n, 2));
                crowd.runUntil(15.0 + pairedWithin(1.0));
            },
            [](const MatchCrowd& crowd) {
                return everyonePlays(crowd) + waitsAtMost(crowd, pairedWithin(1.0));
            }};
}

// Hosts at once, 2 places, of /16s of their own or of one /16, among
// players of /16s of their own. Each host at once got its guest within
// hostWaitAtRegistration while players went as guests at their
// registration; they go once they read, within readsWithin of it.
HonestGameCase hostsAtOnceAmongPlayers(const std::string& label, bool bOneSixteen, int hosts,
                                       int players, double spacing, double seconds,
                                       double hostWaitAtRegistration) {
    const double hostWait = hostWaitAtRegistration + readsWithin();
    return {label,
            printedText("%d hosts at once of %s, 2 places, registering half a second apart; %d "
                        "players of /16s of their own from 10 s, %.0f s apart",
                        hosts, bOneSixteen ? "one /16" : "/16s of their own", players, spacing),
            printedText("every host at once gets a guest within %.0f s, and every player plays",
                        hostWait),
            [=](MatchCrowd& crowd) {
                for (int n = 0; n < hosts; ++n) {
                    crowd.addPlayer(
                        bOneSixteen ? loopbackAddress(7, 1 + n, 1) : ownNetwork(100 + n),
                        hostingAtOnce(0.5 * n, 2));
                }
                for (int n = 0; n < players; ++n) {
                    crowd.addPlayer(ownNetwork(n), from(10.0 + spacing * n, 2));
                }
                crowd.runUntil(seconds);
            },
            [=](const MatchCrowd& crowd) {
                return everyonePlays(crowd) + waitsAtMost(crowd, hostWait);
            }};
}

}  // namespace

std::vector<HonestGameCase> honestGameCases() {
    std::vector<HonestGameCase> cases;
    for (int places : {2, 3, 4}) {
        cases.push_back(fromTheLine(printedText("line/%d", places), "/16s of their own", places,
                                    sixteenOfItsOwn));
    }
    for (int places : {2, 3, 4}) cases.push_back(atOnce(places));
    for (int places : {2, 4}) cases.push_back(startAnyway(places));
    cases.push_back(friendsGame());
    cases.push_back(fullForAnHour("hour/2", 2, false, SessionDatagram::NONE));
    cases.push_back(fullForAnHour("hour/3", 3, false, SessionDatagram::NONE));
    cases.push_back(fullForAnHour("hour-at-once/2", 2, true, SessionDatagram::NONE));
    cases.push_back(lostFromTheLine("lost-registration", "the second's first registration is lost",
                                    1, SessionDatagram::REGISTRATION, 2.0));
    cases.push_back(lostFromTheLine("lost-registered",
                                    "the reply to the second's first registration is lost", 1,
                                    SessionDatagram::REGISTERED, 2.0));
    cases.push_back(lostFromTheLine("lost-lobby-heartbeat",
                                    "the first waits alone and its first heartbeat is lost", 0,
                                    SessionDatagram::LOBBY_HEARTBEAT, 70.0));
    cases.push_back(lostFromTheLine("lost-match-to-host", "the first's match, as host, is lost", 0,
                                    SessionDatagram::MATCH, 2.0));
    cases.push_back(lostFromTheLine("lost-match-to-guest", "the second's match, as guest, is lost",
                                    1, SessionDatagram::MATCH, 2.0));
    cases.push_back(lostByAHostAtOnce("lost-first-report/2",
                                      "whose first report of its game is lost", 2,
                                      SessionDatagram::IN_GAME_HEARTBEAT));
    cases.push_back(lostByAHostAtOnce("lost-in-game-match/4",
                                      "that loses the match that names its guest", 4,
                                      SessionDatagram::IN_GAME_MATCH));
    cases.push_back(
        fullForAnHour("lost-report-after-leave", 2, false, SessionDatagram::IN_GAME_HEARTBEAT));
    cases.push_back(lostLeave());
    cases.push_back(crowdOf("address/2", "one address", behindOneAddress));
    cases.push_back(crowdOf("24/2", "the addresses of one /24", ofOneTwentyFour));
    cases.push_back(crowdOf("16/2", "the /24s of one /16", ofOneSixteen));
    cases.push_back(crowdOf("spread/2", "/16s of their own", sixteenOfItsOwn));
    cases.push_back(hostsAtOnceAmongPlayers("at-once-16/2", true, 16, 48, 2.0, 250.0, 45.0));
    cases.push_back(hostsAtOnceAmongPlayers("at-once-spread/2", false, 16, 48, 2.0, 250.0, 45.0));
    return cases;
}

namespace {

// The honest games that an earlier server misread, each with the outcome it
// got wrong; in brief, each plays in under a minute of real time.
std::vector<HonestGameCase> misreadGames(bool bBrief) {
    std::vector<HonestGameCase> cases;
    cases.push_back(
        {"misread-1",
         "two players from the line, 2 places; the guest quits 150 s into the game, and a "
         "player comes 5 s later",
         "the newcomer joins the game that has room again",
         [](MatchCrowd& crowd) {
             crowd.addPlayer(ownNetwork(0), from(0.0, 2));
             HonestPlayer::Settings guest = from(1.0, 2);
             guest.playSeconds = 150.0;
             crowd.addPlayer(ownNetwork(1), guest);
             // Their game says nothing while it is full: the clock moves on
             // to the guest's quitting at once.
             crowd.runUntil(1.0 + pairedWithin(1.0));
             const double quits = std::max(player(crowd, 1).playingWithOthersFrom(), 0.0) + 150.0;
             crowd.skip(std::max(quits - 1.0 - crowd.link().now(), 0.0));
             crowd.addPlayer(ownNetwork(2), from(quits + 5.0, 2));
             crowd.runUntil(quits + 5.0 + pairedWithin(0.0));
         },
         [](const MatchCrowd& crowd) { return joined(crowd, 2, 0); }});
    for (int places : bBrief ? std::vector<int>{2} : std::vector<int>{2, 4}) {
        cases.push_back(
            {printedText("misread-2/%d", places),
             printedText(
                 "four players of the /24s of one /16, %d places, half a second apart, play two "
                 "games; 20 s on, another of that /16 comes, and a second later one of a /16 of "
                 "its own",
                 places),
             printedText("each plays within %.0f s", pairedWithin(1.0)),
             [=](MatchCrowd& crowd) {
                 for (int n = 0; n < 4; ++n) {
                     crowd.addPlayer(loopbackAddress(7, 1 + n, 1), from(0.5 * n, places));
                 }
                 crowd.addPlayer(loopbackAddress(7, 5, 1), from(20.0, places));
                 crowd.addPlayer(ownNetwork(0), from(21.0, places));
                 crowd.runUntil(21.0 + pairedWithin(1.0));
             },
             [](const MatchCrowd& crowd) {
                 return everyonePlays(crowd) + waitsAtMost(crowd, pairedWithin(1.0));
             }});
    }
    // In brief, two waves with the games of the first full and silent
    // between them, longer than a guest's way to its host: the second comes
    // once the first's last player could be paired, and the pause after.
    const int waves = bBrief ? 2 : 1;
    const int players = bBrief ? 12 : 64;
    const double spacing = bBrief ? 0.5 : 1.0;
    const double pause = 20.0;
    cases.push_back(
        {"misread-3",
         bBrief ? printedText(
                      "two waves of %d players, 2 places, %.1f s apart, every fourth hosting at "
                      "once, the second %.0f s after the first ends",
                      players, spacing, pause)
                : printedText("%d players, 2 places, %.1f s apart, every fourth hosting at once",
                              players, spacing),
         "every one plays, every host at once gets a guest, no full game is sent a player",
         [=](MatchCrowd& crowd) {
             double start = 0.0;
             for (int wave = 0; wave < waves; ++wave) {
                 if (wave > 0) {
                     const double paired = start - spacing + pairedWithin(spacing);
                     crowd.runUntil(paired);
                     crowd.skip(pause);
                     start = paired + pause;
                 }
                 for (int n = 0; n < players; ++n) {
                     const double at = start + spacing * n;
                     crowd.addPlayer(ownNetwork(wave * players + n),
                                     n % 4 == 0 ? hostingAtOnce(at, 2) : from(at, 2));
                 }
                 start += spacing * players;
             }
             crowd.runUntil(start - spacing + pairedWithin(spacing));
         },
         [](const MatchCrowd& crowd) {
             return everyonePlays(crowd) + noGameSentAPlayerWhileFull(crowd);
         }});
    cases.push_back(lostByAHostAtOnce("misread-4", "whose first report of its game is lost", 2,
                                      SessionDatagram::IN_GAME_HEARTBEAT));
    // In brief, until the last player could be paired.
    cases.push_back(bBrief ? hostsAtOnceAmongPlayers("misread-5", true, 8, 16, 2.0,
                                                     10.0 + 2.0 * 15 + pairedWithin(2.0), 45.0)
                           : hostsAtOnceAmongPlayers("misread-5", true, 16, 48, 2.0, 250.0, 45.0));
    return cases;
}

}  // namespace

std::vector<HonestGameCase> misreadHonestGameCases() {
    return misreadGames(false);
}

std::vector<HonestGameCase> briefHonestGameCases() {
    std::vector<HonestGameCase> cases = misreadGames(true);
    for (const HonestGameCase& game : honestGameCases()) {
        if (game.label == "hour/2") cases.push_back(game);
    }
    return cases;
}

namespace {

// A player behind a slow link whose match failed presses "Try again" for as
// long as the case lasts.
constexpr int KEEPS_TRYING = 1000;
// The time a case gives its last player to be paired, beyond its coming.
constexpr double PAIRING_TIME = 150.0;
// The hosts at once of the patterns: 127.200 and on.
constexpr int FIRST_HOST_NETWORK = 40;

HonestPlayer::Settings onLink(HonestPlayer::Settings settings,
                              const InternetLink::Conditions& link) {
    settings.link = link;
    settings.tries = KEEPS_TRYING;
    return settings;
}

// count hosts at once of the places, half a second apart from the start, of
// /16s of their own.
void addHostsAtOnce(MatchCrowd& crowd, int count, int places, const InternetLink::Conditions& link,
                    double start) {
    for (int n = 0; n < count; ++n) {
        crowd.addPlayer(ownNetwork(FIRST_HOST_NETWORK + n),
                        onLink(hostingAtOnce(start + 0.5 * n, places), link));
    }
}

std::string tookAtLeast(const MatchCrowd& crowd, size_t host, int guests) {
    if (player(crowd, host).guestsHosted() >= guests) return "";
    return printedText("player %zu's game took %d guests, not %d; ", host,
                       player(crowd, host).guestsHosted(), guests);
}

// A game that loses a report of its room to the link meanwhile may see the
// players of that time pair with each other: each host at once is paired.
std::string everyHostAtOnceGotAGuest(const MatchCrowd& crowd) {
    std::string wrong;
    for (size_t n = 0; n < crowd.players().size(); ++n) {
        if (player(crowd, n).settings().bHostsAtOnce) wrong += tookAtLeast(crowd, n, 1);
    }
    return wrong;
}

// The late partners come, the first at the time given.
void addLatePartners(MatchCrowd& crowd, int places, const InternetLink::Conditions& link,
                     double at) {
    for (int n = 0; n < LATE_PARTNERS; ++n) {
        HonestPlayer::Settings partner = onLink(from(at + LATE_SPACING * n, places), link);
        partner.bPartnerOnly = true;
        crowd.addPlayer(ownNetwork(FIRST_LATE_NETWORK + n), partner);
    }
}

HonestPattern lineOnLinks(int places, int players, double spacing, double pairing = PAIRING_TIME) {
    return {
        printedText("line/%d", places),
        printedText("%d players of /16s of their own, %d places, %.0f s apart, each waiting for a "
                    "match; %d more come %.0f s apart from %.0f s after the last",
                    players, places, spacing, LATE_PARTNERS, LATE_SPACING, pairing / 2.0),
        "each plays",
        players * spacing + pairing / 2.0 + LATE_TIME,
        (players - 1) * spacing,
        [=](MatchCrowd& crowd, const InternetLink::Conditions& link, double start) {
            for (int n = 0; n < players; ++n) {
                crowd.addPlayer(ownNetwork(n), onLink(from(start + spacing * n, places), link));
            }
            addLatePartners(crowd, places, link, start + players * spacing + pairing / 2.0);
        },
        [](const MatchCrowd& crowd) { return everyoneButTheLatePlays(crowd); }};
}

HonestPattern hostsAtOnceOnLinks(int places, int hosts) {
    const int players = hosts * (places - 1) + hosts;
    const double spacing = 3.0;
    return {printedText("at-once/%d", places),
            printedText("%d hosts at once of /16s of their own, %d places, half a second apart; %d "
                        "players of /16s of their own from 10 s, %.0f s apart; %d more come %.0f s "
                        "apart from %.0f s after the last",
                        hosts, places, players, spacing, LATE_PARTNERS, LATE_SPACING,
                        PAIRING_TIME / 2.0),
            "every host at once gets a guest; each plays",
            10.0 + players * spacing + PAIRING_TIME / 2.0 + LATE_TIME,
            10.0 + (players - 1) * spacing,
            [=](MatchCrowd& crowd, const InternetLink::Conditions& link, double start) {
                addHostsAtOnce(crowd, hosts, places, link, start);
                for (int n = 0; n < players; ++n) {
                    crowd.addPlayer(ownNetwork(n),
                                    onLink(from(start + 10.0 + spacing * n, places), link));
                }
                addLatePartners(crowd, places, link,
                                start + 10.0 + players * spacing + PAIRING_TIME / 2.0);
            },
            [](const MatchCrowd& crowd) {
                return everyoneButTheLatePlays(crowd) + everyHostAtOnceGotAGuest(crowd);
            }};
}

HonestPattern behindOneAddressOnLinks(int places, int pairs) {
    const double spacing = 2.0;
    return {
        printedText("address/%d", places),
        printedText("%d players behind one address and %d of /16s of their own, %d places, in "
                    "turn, %.0f s apart; %d more come %.0f s apart from %.0f s after the last",
                    pairs, pairs, places, spacing, LATE_PARTNERS, LATE_SPACING, PAIRING_TIME / 2.0),
        "each plays",
        2 * pairs * spacing + PAIRING_TIME / 2.0 + LATE_TIME,
        (2 * pairs - 1) * spacing,
        [=](MatchCrowd& crowd, const InternetLink::Conditions& link, double start) {
            for (int n = 0; n < pairs; ++n) {
                const double at = start + 2 * n * spacing;
                crowd.addPlayer(behindOneAddress(n), onLink(from(at, places), link));
                crowd.addPlayer(ownNetwork(n), onLink(from(at + spacing, places), link));
            }
            addLatePartners(crowd, places, link, start + 2 * pairs * spacing + PAIRING_TIME / 2.0);
        },
        [](const MatchCrowd& crowd) { return everyoneButTheLatePlays(crowd); }};
}

}  // namespace

HonestPattern refilledGames(int places, int games, double fullFor, double pairing) {
    const int guests = games * (places - 1);
    const int newcomers = 2 * games;
    const double spacing = 2.0;
    const double quitSpacing = 12.0;
    const double firstQuit = 10.0 + fullFor;
    return {printedText("refill/%d", places),
            printedText(
                "%d hosts at once of /16s of their own, %d places, filled by players of /16s of "
                "their own from 5 s, %.0f s apart; the first %d guests quit, %.0f s apart, "
                "once the games were full for %.0f s; %d newcomers come, %.0f s apart, the "
                "first 5 s after the first quit; %d more come %.0f s apart from %.0f s after "
                "the last",
                games, places, spacing, games, quitSpacing, fullFor, newcomers, quitSpacing,
                LATE_PARTNERS, LATE_SPACING, pairing / 2.0 + 7.0),
            "every game that lost a player is refilled; each plays",
            firstQuit + quitSpacing * newcomers + pairing / 2.0 + LATE_TIME,
            firstQuit + 5.0 + quitSpacing * (newcomers - 1),
            [=](MatchCrowd& crowd, const InternetLink::Conditions& link, double start) {
                addHostsAtOnce(crowd, games, places, link, start);
                for (int n = 0; n < guests; ++n) {
                    HonestPlayer::Settings guest = from(start + 5.0 + spacing * n, places);
                    // It begins to play a few seconds after it comes.
                    if (n < games) guest.playSeconds = firstQuit + (quitSpacing - spacing) * n;
                    crowd.addPlayer(ownNetwork(n), onLink(guest, link));
                }
                // As many more as there were games: a game whose report of
                // its room a link lost meanwhile is refilled by a later one.
                for (int n = 0; n < newcomers; ++n) {
                    crowd.addPlayer(
                        ownNetwork(guests + n),
                        onLink(from(start + firstQuit + 5.0 + quitSpacing * n, places), link));
                }
                addLatePartners(crowd, places, link,
                                start + firstQuit + quitSpacing * newcomers + pairing / 2.0);
            },
            [=](const MatchCrowd& crowd) {
                std::string wrong = everyoneButTheLatePlays(crowd);
                for (size_t host = 0; host < crowd.players().size(); ++host) {
                    if (!player(crowd, host).settings().bHostsAtOnce) continue;
                    int quit = 0;
                    for (const HonestPlayer* guest : crowd.players()) {
                        const auto& hosts = guest->joined();
                        quit += guest->settings().playSeconds > 0.0 &&
                                std::find(hosts.begin(), hosts.end(), &player(crowd, host)) !=
                                    hosts.end();
                    }
                    wrong += tookAtLeast(crowd, host, places - 1 + quit);
                }
                return wrong;
            }};
}

namespace {

// Two players on links of a 2 s round trip are 4 s apart, against the 5 s in
// which the game's guest tries its host: a match may fail on the link
// however often, whatever the server does, and there the server's share is
// that every player is paired with another.
constexpr double ROUND_TRIP_THAT_FAILS_MATCHES = 2.0;

HonestGameCase onItsLink(const HonestPattern& pattern, const std::string& label,
                         const InternetLink::Conditions& link) {
    const bool bFailsMatches = link.roundTrip >= ROUND_TRIP_THAT_FAILS_MATCHES;
    return {label, pattern.pattern + ", over links of " + linkText(link),
            bFailsMatches ? "each is paired with another player" : pattern.expected,
            [=](MatchCrowd& crowd) {
                pattern.populate(crowd, link, 0.0);
                crowd.runUntil(pattern.seconds);
            },
            bFailsMatches ? everyoneIsPaired : pattern.check};
}

}  // namespace

std::vector<HonestPattern> honestPatterns(int places) {
    return {lineOnLinks(places, 24, 3.0), hostsAtOnceOnLinks(places, 4),
            behindOneAddressOnLinks(places, 12), refilledGames(places, 4, 120.0, PAIRING_TIME)};
}

std::string linkText(const InternetLink::Conditions& link) {
    return printedText("%.0f ms (±%.0f ms each way), %.0f %% loss", link.roundTrip * 1000.0,
                       link.jitter * 1000.0, link.loss * 100.0);
}

std::vector<HonestGameCase> linkMatrixCases() {
    std::vector<HonestGameCase> cases;
    for (int roundTrip : {0, 300, 1000, 2000}) {
        for (int loss : {0, 1, 5}) {
            const InternetLink::Conditions link =
                InternetLink::Conditions::of(roundTrip / 1000.0, loss / 100.0);
            for (int places : {2, 4}) {
                for (const HonestPattern& pattern : honestPatterns(places)) {
                    cases.push_back(onItsLink(
                        pattern,
                        printedText("link-%d-%d-%s", roundTrip, loss, pattern.label.c_str()),
                        link));
                }
            }
        }
    }
    return cases;
}

std::vector<HonestGameCase> briefLinkCases() {
    const InternetLink::Conditions slow = InternetLink::Conditions::of(2.0, 0.05);
    return {onItsLink(lineOnLinks(4, 8, 4.0, 40.0), "link-2000-5-line/4", slow)};
}

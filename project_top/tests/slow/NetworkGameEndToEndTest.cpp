#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gfx/MemoryImageFile.h"
#include "shell/HighScoreFile.h"
#include "shell/MatchServerAddress.h"
#include "shell/ProfileData.h"
#include "support/DesktopInput.h"
#include "support/LoopbackResponder.h"
#include "support/MatchServerProcess.h"
#include "support/MenuPlaces.h"
#include "support/MenuWalk.h"
#include "support/PicturePilot.h"
#include "support/Program.h"
#include "support/ProgramFixture.h"
#include "support/ProgramPictures.h"
#include "support/ProgramScreenshots.h"
#include "support/VirtualDisplay.h"
#include "support/WaitFor.h"
#include "support/WebServerProcess.h"

namespace fs = std::filesystem;
using ProgramScreenshots::Shot;
using namespace ProgramPictures;

namespace {

using namespace MenuPlaces;

using namespace std::chrono_literals;

fs::path dataFolderOf(const fs::path& home) {
    return home / ".VTdata/Vantorel/ZRKXmasdemo/3.60";
}

// One player of the game: a home of its own, and a screen of its own unless
// it is the test's display.
struct Player {
    std::string name;
    fs::path home;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<Program> program;

    fs::path dataFolder() const { return dataFolderOf(home); }
    std::string log() const { return readFile(dataFolder() / "ZRKXmasdemo.log"); }

    // Runs the body with the player's screen as the display, where the
    // program, its pictures and its keys are.
    void on(const std::function<void()>& body) const {
        if (display) {
            onDisplay(display->name(), body);
        } else {
            body();
        }
    }

    Shot shootUntil(const std::function<bool(const Shot&)>& test,
                    std::chrono::seconds limit) const {
        Shot shot;
        on([&] { shot = ProgramPictures::shootUntil(dataFolder(), test, limit); });
        return shot;
    }

    Shot picture() const {
        Shot shot;
        on([&] { shot = ProgramScreenshots::take(dataFolder(), "F9", 20s); });
        return shot;
    }
};

// The HUD's scoreboard in the top right corner: a frame with a gold left
// edge that bends to the right one row further down for each player listed, a title row
// and one row per player with the name on the left. Each name row is kept as
// the number of points of its light grey text in each column of the
// picture: a name that moves up a row when a player above it leaves is
// drawn 20 view units higher, which is not a whole number of the picture's
// rows, so its points fall on other rows of the picture, but the columns
// keep their counts.
struct Scoreboard {
    static constexpr int ROW = 20;
    static constexpr int NAME_LEFT = 198;
    static constexpr int NAME_WIDTH = 54;
    std::vector<std::vector<int>> names;

    // The edge's gold, and its light gold where it bends to the right.
    static bool isGold(const Rgb& c) { return c.r > 120 && c.r - c.b > 40; }
    static bool isText(const Rgb& c) {
        const int brightness = (c.r + c.g + c.b) / 3;
        return brightness > 60 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 40;
    }

    // The rows the gold edge reaches down to, followed from the top of the
    // view without a gap, so that gold further down (a bonus, an enemy) does
    // not count.
    static int countRows(const MemoryImageFile& picture) {
        int lowest = 300;
        for (int y = 298; y > 100 && y > lowest - 6; --y) {
            for (int x = 186; x < 210; ++x) {
                if (isGold(at(picture, x, y))) {
                    lowest = y;
                    break;
                }
            }
        }
        return (300 - lowest + ROW / 2) / ROW - 1;
    }

    static Scoreboard read(const MemoryImageFile& picture) {
        Scoreboard board;
        const int left = columnOf(picture, NAME_LEFT);
        const int right = columnOf(picture, NAME_LEFT + NAME_WIDTH);
        for (int row = 1; row <= countRows(picture); ++row) {
            std::vector<int> columns;
            const int top = rowOf(picture, 300 - ROW * row);
            const int bottom = rowOf(picture, 285 - ROW * row);
            for (int column = left; column < right; ++column) {
                int lit = 0;
                for (int y = top; y < bottom; ++y)
                    lit += isText(pixelAt(picture, column, y)) ? 1 : 0;
                columns.push_back(lit);
            }
            board.names.push_back(columns);
        }
        return board;
    }

    // Whether two rows show one name: stars behind the frame and the
    // pictures' compression change a few points (one name read in two
    // rows differs by an eighth of its points at most), another name many
    // (over a third). A row's place in the picture may be off by a column.
    static bool sameName(const std::vector<int>& a, const std::vector<int>& b) {
        if (a.size() != b.size()) return false;
        int lit = 0;
        for (size_t x = 0; x < a.size(); ++x) lit += a[x] + b[x];
        lit /= 2;
        for (int shift = -1; shift <= 1; ++shift) {
            int differing = 0;
            for (size_t x = 1; x + 1 < a.size(); ++x)
                differing += std::abs(a[x] - b[size_t(int(x) + shift)]);
            if (lit > 20 && differing * 4 < lit) return true;
        }
        return false;
    }

    bool operator==(const Scoreboard& other) const {
        if (names.size() != other.names.size()) return false;
        for (size_t row = 0; row < names.size(); ++row) {
            if (!sameName(names[row], other.names[row])) return false;
        }
        return true;
    }

    // This board without one of its rows.
    Scoreboard without(size_t row) const {
        Scoreboard rest = *this;
        rest.names.erase(rest.names.begin() + std::ptrdiff_t(row));
        return rest;
    }
};

// The share of the wave progress bar at the top of the view that is filled
// with its red to orange; 0 while no wave runs.
double waveFill(const MemoryImageFile& picture) {
    int filled = 0;
    int all = 0;
    for (int x = -120; x <= 120; x += 4, ++all) {
        const Rgb c = at(picture, x, 284);
        filled += c.r > 180 && c.b < 110 ? 1 : 0;
    }
    return double(filled) / all;
}

// The menus a lost game ends in: the main menu, or the session's status
// screen and the high-score screen with their buttons in the bottom left
// corner. None of them shows the HUD's counters there, which a running game
// always does: its effects (a ring of blue light across the lower view) can
// paint the menu buttons' blue on their points.
bool showsGameOver(const MemoryImageFile& picture) {
    if (showsHudCounters(picture)) return false;
    return showsMenuButtons(picture) || buttonsAt(picture, {{-369, -262}, {-232, -262}}) == 2;
}

// How a fight against a wave ended, as the host's pictures show it.
enum class WaveEnding { NONE, CLEARED, ENDED_IN_MENUS, NO_HUD };

// Follows one program's pictures through a wave: its bar fills, then goes
// away as the wave ends. A cleared wave keeps the HUD (or brings it back
// after the story scene between waves); a lost game ends in the menus or
// leaves the HUD away.
struct WaveWatch {
    // Engine seconds after the bar went away by when the HUD shows again
    // after a cleared wave, and by when it must have.
    static constexpr double kHudSettled = 15.0;
    static constexpr double kHudLatest = 60.0;
    // The least fill that counts as a running wave's bar: a short wave on a
    // busy machine may be seen only early, and stray sparks reach a few of
    // the bar's points at most.
    static constexpr double kSeenFilled = 0.1;

    // The fullest the bar has been, and the engine time it went away at.
    double fill = 0.0;
    double barGoneAt = -1.0;

    WaveEnding look(const Shot& shot) {
        const MemoryImageFile& picture = *shot.picture;
        if (showsGameOver(picture)) return WaveEnding::ENDED_IN_MENUS;
        if (barGoneAt < 0.0) {
            const double now = waveFill(picture);
            if (fill >= kSeenFilled && now == 0.0) barGoneAt = shot.engineTime;
            fill = std::max(fill, now);
            return WaveEnding::NONE;
        }
        const double since = shot.engineTime - barGoneAt;
        if (since >= kHudSettled && showsHudCounters(picture)) return WaveEnding::CLEARED;
        return since > kHudLatest ? WaveEnding::NO_HUD : WaveEnding::NONE;
    }
};

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The frame rate the players' settings allow their programs, half the
// default, within the range the settings offer.
constexpr int32_t kProgramFps = HighScoreRecord::DEFAULT_MAX_FPS / 2;
static_assert(kProgramFps >= HighScoreRecord::MIN_MAX_FPS, "a rate the settings allow");

// Players who have chosen English, named a profile and earned the wave
// progress bar; their LAN searches stay on the loopback network.
class NetworkGameEndToEndTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        discoveryPort = LoopbackResponder::unusedPort();
    }

    void addPlayer(const std::string& name, const std::string& webServer = "") {
        auto player = std::make_unique<Player>();
        player->name = name;
        player->home = players.empty() ? home : home / name;
        if (!players.empty()) {
            player->display = std::make_unique<VirtualDisplay>();
            ASSERT_FALSE(player->display->name().empty());
        }
        ASSERT_NO_FATAL_FAILURE(prepareHome(*player, webServer));
        players.push_back(std::move(player));
    }

    // With a web server the player has not yet configured the network, and
    // does it with the wizard as the program offers it.
    void prepareHome(const Player& player, const std::string& webServer) const {
        fs::create_directories(player.dataFolder());
        std::ofstream(player.dataFolder() / "ZRKXmasdemo.cfg")
            << "[Jex]\ndefaultLanguage=0\n[JexNetwork]\nlanDiscoveryAddress=127.255.255.255:"
            << discoveryPort << "\n"
            << (webServer.empty() ? "" : "webServer=" + webServer + "\n");
        withHome(player.home, [&] {
            ProfileData profiles;
            profiles.add(player.name.c_str());
            profiles.getCurrent().earned[3] = 1;
            profiles.getCurrent().switches[3] = 1;
            ASSERT_TRUE(profiles.saveProfiles());
            HighScoreFile settings;
            HighScoreRecord& record = settings;
            record.bNetworkConfigured = webServer.empty() ? 1 : 0;
            // Up to four programs and their displays share a busy machine:
            // a frame a program does not draw leaves its time to the
            // pictures the pilots steer by.
            record.maxFps = kProgramFps;
            ASSERT_TRUE(settings.save());
        });
    }

    // Starts the player's program and skips the splash and the intro with
    // the fire key until the main menu shows.
    static void reachMainMenu(Player& player) {
        player.on([&] {
            player.program = std::make_unique<Program>(ZRK_RUN_DIR, player.home);
            ASSERT_TRUE(windowOpens()) << player.program->output();
        });
        const Shot menu = player.shootUntil(skipToMainMenu, 120s);
        ASSERT_TRUE(menu.picture) << player.name << ": no main menu";
    }

    // From the start through the main menu, the LAN row of the chooser and
    // the game settings into the LAN session.
    static void startLanGame(Player& player) {
        ASSERT_NO_FATAL_FAILURE(reachMainMenu(player));
        player.on([&] {
            ASSERT_NO_FATAL_FAILURE(MenuWalk::chooseGame(player.dataFolder(), kLanRowY))
                << player.name;
        });
    }

    // Every program flies its own ship from its own pictures, fire held,
    // until the wave bar has filled and gone with the wave and the HUD is
    // still there a while later (story scenes between waves are skipped).
    // Every program shows the wave's bar, so each one's pictures are
    // watched: on a busy machine a program's pictures come seconds apart,
    // and a short wave can pass between two of one program's. A game lost
    // first ends in the host's menus instead, or leaves the host's HUD away:
    // that fails as a lost game, not as a slow wave.
    void fightTheWave(const Player& host, const std::string& game) const {
        std::vector<PicturePilot> pilots;
        for (size_t i = 0; i < players.size(); ++i) {
            const Player* player = players[i].get();
            pilots.emplace_back(
                player->dataFolder(),
                [player](const std::function<void()>& body) { player->on(body); }, int(i),
                int(players.size()));
        }
        for (const PicturePilot& pilot : pilots) pilot.pressFire();
        std::vector<WaveWatch> watches(players.size());
        WaveEnding ending = WaveEnding::NONE;
        Shot last;
        const auto end = std::chrono::steady_clock::now() + 300s;
        while (ending == WaveEnding::NONE && std::chrono::steady_clock::now() < end) {
            for (size_t i = 0; i < players.size() && ending == WaveEnding::NONE; ++i) {
                Shot shot = pilots[i].picture();
                const bool bHost = players[i].get() == &host;
                if (shot.picture) {
                    WaveWatch& watch = watches[i];
                    const double before = watch.fill;
                    const WaveEnding seen = watch.look(shot);
                    if (bHost || seen == WaveEnding::CLEARED) ending = seen;
                    if (bHost && watch.fill > before) keep(shot, (game + "-fight.png").c_str());
                }
                // No presses of fire into the menus of a game that ended.
                if (ending != WaveEnding::ENDED_IN_MENUS) pilots[i].steer(shot);
                if (bHost && shot.picture) last = std::move(shot);
            }
        }
        for (const PicturePilot& pilot : pilots) pilot.releaseFire();
        if (ending != WaveEnding::CLEARED) {
            keep(last, (game + "-fight-lost.png").c_str());
            for (size_t i = 0; i < players.size(); ++i)
                std::cerr << players[i]->name << ": " << pilots[i].report() << "\n";
        }
        double fill = 0.0;
        for (const WaveWatch& watch : watches) fill = std::max(fill, watch.fill);
        EXPECT_NE(ending, WaveEnding::ENDED_IN_MENUS)
            << "the game was lost before the wave was cleared: it ended in the menus with the "
               "wave bar at "
            << fill;
        EXPECT_NE(ending, WaveEnding::NO_HUD)
            << "the game was lost before the wave was cleared: the HUD did not come back after "
               "the wave bar went at "
            << fill;
        EXPECT_NE(ending, WaveEnding::NONE)
            << "the wave was not fought to its end in time; its bar reached " << fill;
    }

    // The internet game of a player who has not configured the network
    // opens the network wizard: its test asks the web server, whose answer
    // names the matchmaking server, and Finish leads back to the chooser,
    // where the internet game starts this time.
    static void startInternetGame(Player& player, const WebServerProcess& web) {
        ASSERT_NO_FATAL_FAILURE(reachMainMenu(player));
        player.on([&] {
            ASSERT_NO_FATAL_FAILURE(MenuWalk::chooseRow(player.dataFolder(), kInternetRowY))
                << player.name;
            const size_t asked = countOf(web.log(), "nettest.php");
            ASSERT_NO_FATAL_FAILURE(MenuWalk::wizardToPinnedMap(player.dataFolder(), [&] {
                return countOf(web.log(), "nettest.php") > asked;
            })) << player.name;
        });
        // Finish is at Next's place.
        player.on([&] {
            ASSERT_NO_FATAL_FAILURE(
                MenuWalk::chooseGame(player.dataFolder(), kInternetRowY, kNextX, kNextY))
                << player.name;
        });
    }

    // Pictures of every player until all show the HUD and the same
    // scoreboard of the given number of players, one that fits; that board,
    // or an empty one, with what the last pictures showed written to the
    // test's output.
    Scoreboard agreedScoreboard(
        size_t count, const std::string& stage,
        const std::function<bool(const Scoreboard&)>& fits = [](const Scoreboard&) {
            return true;
        }) const {
        Scoreboard first;
        int rounds = 0;
        std::string seen;
        const auto agreed = [&] {
            ++rounds;
            seen.clear();
            std::vector<Shot> shots;
            for (const auto& player : players) {
                if (player->program) shots.push_back(player->picture());
            }
            // A story scene between waves hides the HUD until it is skipped.
            bool bAllShowHud = true;
            for (size_t i = 0, shot = 0; i < players.size(); ++i) {
                if (!players[i]->program) continue;
                const Shot& taken = shots[shot++];
                seen += " " + players[i]->name + ": ";
                if (taken.picture && showsHud(*taken.picture)) {
                    seen += std::to_string(Scoreboard::read(*taken.picture).names.size()) + " rows";
                    continue;
                }
                seen += taken.picture ? "no HUD" : "no picture";
                players[i]->on([] { tapKeys("space"); });
                bAllShowHud = false;
            }
            if (!bAllShowHud) return false;
            first = Scoreboard::read(*shots[0].picture);
            for (const Shot& shot : shots) {
                if (!(Scoreboard::read(*shot.picture) == first)) return false;
            }
            seen += " (the same rows on every board)";
            for (size_t i = 0, kept = 0; i < players.size(); ++i) {
                if (!players[i]->program) continue;
                keep(shots[kept++], (stage + "-" + players[i]->name + ".png").c_str());
            }
            return first.names.size() == count && fits(first);
        };
        const auto started = std::chrono::steady_clock::now();
        const bool bAgreed = waitFor(agreed, kBoardsAgree);
        const int seconds = int(std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::steady_clock::now() - started)
                                    .count());
        std::cerr << stage << ": " << rounds << " rounds of pictures in " << seconds
                  << " s; the last showed" << seen << "\n";
        return bAgreed ? first : Scoreboard();
    }

    // Alt+F4 on the player's screen until the program ends; its exit status,
    // or -1.
    static int leave(Player& player) {
        int status = -1;
        player.on([&] {
            tapUntil(
                "alt+F4", [&] { return (status = player.program->waitForExit(0s)) != -1; }, 60s);
        });
        return status;
    }

    // How long the players' boards may take to agree: a round of pictures of
    // four programs takes seconds on a busy machine of two cores.
    static constexpr std::chrono::seconds kBoardsAgree{120};

    int discoveryPort = 0;
    std::vector<std::unique_ptr<Player>> players;
};

// Four programs on one machine, each with its own home and screen: the first
// finds nobody and hosts, the others find it and join. All four list the same
// four players, fly apart and fire until the first wave is fought, then leave
// one by one while the others play on.
TEST_F(NetworkGameEndToEndTest, FourProgramsPlayAWaveAndLeaveOneByOne) {
    for (const char* name : {"Ann", "Bob", "Cy", "Dee"}) ASSERT_NO_FATAL_FAILURE(addPlayer(name));
    Player& host = *players[0];
    ASSERT_NO_FATAL_FAILURE(startLanGame(host));
    // The search times out after five seconds; then the host waits with its
    // Try again button showing.
    ASSERT_TRUE(host.shootUntil(
                        [](const Shot& shot) {
                            return buttonsAt(*shot.picture, {{-115, -250}, {115, -250}}) == 2;
                        },
                        60s)
                    .picture)
        << "the first program does not host";
    for (size_t i = 1; i < players.size(); ++i) ASSERT_NO_FATAL_FAILURE(startLanGame(*players[i]));

    for (const auto& player : players) {
        ASSERT_TRUE(player->shootUntil(skipStoryUntilHud, 120s).picture)
            << player->name << ": no HUD";
    }
    const Scoreboard everyone = agreedScoreboard(4, "lan-four");
    ASSERT_EQ(4u, everyone.names.size()) << "the players do not list the same four players";

    ASSERT_NO_FATAL_FAILURE(fightTheWave(host, "lan"));

    // The last to join leaves first; the host's game goes on to the end.
    Scoreboard remaining = everyone;
    for (size_t i = players.size(); i-- > 1;) {
        Player& leaver = *players[i];
        SCOPED_TRACE(leaver.name);
        EXPECT_EQ(0, leave(leaver)) << leaver.program->errors();
        leaver.program.reset();
        // A name drawn in another colour for a moment (a player between
        // lives) reads as another name: the boards are read again until the
        // rows left are the rows there were, one less.
        const Scoreboard after =
            agreedScoreboard(i, "lan-after-" + leaver.name, [&](const Scoreboard& board) {
                for (size_t row = 0; row < remaining.names.size(); ++row) {
                    if (remaining.without(row) == board) return true;
                }
                return false;
            });
        ASSERT_EQ(i, after.names.size())
            << "the others do not list the rows there were, one less (see the output)";
        remaining = after;
    }
    EXPECT_EQ(0, leave(host)) << host.program->errors();
    host.program.reset();

    const std::string hostLog = host.log();
    EXPECT_NE(std::string::npos, hostLog.find("> No replies. Creating server..."));
    // The prologue's wave was fought to its end.
    EXPECT_NE(std::string::npos, hostLog.find("Wave is now 1"));
    for (const auto& player : players) {
        SCOPED_TRACE(player->name);
        const std::string text = player->log();
        EXPECT_NE(std::string::npos, text.find("> Play!"));
        EXPECT_NE(std::string::npos, text.find("~Jex(): Done. Clean exit."));
        EXPECT_NE(std::string::npos, hostLog.find("Player '" + player->name + "' joined."));
        if (player.get() != &host) {
            EXPECT_NE(std::string::npos, hostLog.find("Player '" + player->name + "' left."));
            EXPECT_EQ(std::string::npos, text.find("Creating server"));
        }
    }
}

// Two programs matched through the project's matchmaking server, its
// address set up as a player does it, with the network wizard asking the
// project's web server; they play the first wave together and leave.
TEST_F(NetworkGameEndToEndTest, TwoProgramsMatchedOverTheInternetPlayAWave) {
    MatchServerProcess matchmaker(home, 1.0, 30.0);
    ASSERT_TRUE(matchmaker.isListening());
    const std::string matchServer = "127.0.0.1:" + std::to_string(matchmaker.port());
    WebServerProcess web("address", matchServer);
    ASSERT_TRUE(web.isListening());
    for (const char* name : {"Ann", "Bob"}) ASSERT_NO_FATAL_FAILURE(addPlayer(name, web.host()));
    for (const auto& player : players) ASSERT_NO_FATAL_FAILURE(startInternetGame(*player, web));

    for (const auto& player : players) {
        ASSERT_TRUE(player->shootUntil(skipStoryUntilHud, 120s).picture)
            << player->name << ": no HUD" << matchmaker.log();
    }
    ASSERT_EQ(2u, agreedScoreboard(2, "internet").names.size())
        << "the players do not list the same two players";
    ASSERT_NO_FATAL_FAILURE(fightTheWave(*players[0], "internet"));
    for (const auto& player : players) {
        EXPECT_EQ(0, leave(*player)) << player->name << player->program->errors();
        player->program.reset();
    }

    std::string logs;
    for (const auto& player : players) {
        SCOPED_TRACE(player->name);
        const std::string text = player->log();
        logs += text;
        EXPECT_NE(std::string::npos, text.find("> Play!"));
        EXPECT_NE(std::string::npos, text.find("~Jex(): Done. Clean exit."));
    }
    EXPECT_NE(std::string::npos, logs.find("Wave is now 1"));
    // Each program asked the network test once and kept the matchmaking
    // server it named; the server matched the two.
    EXPECT_EQ(2u, countOf(web.log(), "POST /zrk/nettest.php -> 200"));
    for (const auto& player : players) {
        withHome(player->home, [&] {
            HighScoreFile settings;
            EXPECT_EQ(1, settings.bNetworkConfigured) << player->name;
            EXPECT_EQ(matchServer, MatchServerAddress::read(settings).toString().str())
                << player->name;
        });
    }
    EXPECT_NE(std::string::npos, matchmaker.log().find(" hosts ")) << matchmaker.log();
}

}  // namespace

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "AttackMatrix.h"
#include "core/Jex.h"
#include "support/MatchAttacks.h"
#include "support/MatchHonestGames.h"
#include "support/MatchServerLink.h"
#include "support/MatchServerProcess.h"
#include "support/ProcessFigures.h"

namespace {

// The server's defaults: a heartbeat each 30 s, forgotten after 90 s.
constexpr double INTERVAL = 30.0;
constexpr double FORGET = 90.0;

// What the server used while the case played: its memory at its peak, its
// processor time and the lines it logged.
std::string serverFigures(const MatchServerProcess& server) {
    const std::string log = server.log();
    size_t lines = 0;
    for (char c : log) lines += c == '\n';
    char text[160];
    std::snprintf(text, sizeof text, "; server: %.1f MB at most, %.1f s of processor, %zu lines",
                  double(ProcessFigures::memoryKiB(server.pid(), "VmHWM")) / 1024.0,
                  ProcessFigures::cpuSeconds(server.pid()), lines);
    return text;
}

// The program to run: "" for the build's own, which takes its clock's skips
// from the matrix, so that a case's hour passes at once; an older build's
// lets it pass in real time.
std::string programOf(const AttackOptions& options) {
    return options.matchd == std::string(ZRK_TOOLS_DIR) + "/zrk-matchd" ? std::string()
                                                                        : options.matchd;
}

}  // namespace

std::vector<AttackRow> playMatchdAttacks(const AttackOptions& options) {
    // Packets are engine objects.
    static Jex jex;
    JEX = &jex;
    std::vector<AttackRow> rows;
    for (const MatchAttackCase& attack :
         options.bShort ? shortMatchAttackCases() : matchAttackCases()) {
        if (!options.plays(attack.label)) continue;
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("zrk-attack-" + attack.label + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        MatchServerProcess server(folder, INTERVAL, FORGET, attack.capacity, programOf(options));
        if (!server.isListening()) {
            rows.push_back({attack.label, attack.attack, "-", "the server did not start"});
            continue;
        }
        MatchServerLink link(NetAddress(0x7F000001u, uint16_t(server.port())));
        MatchCrowd crowd(link);
        attack.populate(crowd);
        crowd.runUntil(attack.seconds);
        rows.push_back({attack.label, attack.attack, attackCost(attack, crowd),
                        crowd.honestShare() + serverFigures(server)});
        std::fprintf(stderr, "%s: %s\n", attack.label.c_str(), rows.back().honestShare.c_str());
    }
    return rows;
}

std::vector<HonestRow> playMatchdHonestGames(const AttackOptions& options) {
    static Jex jex;
    JEX = &jex;
    std::vector<HonestGameCase> games = honestGameCases();
    for (HonestGameCase& game : misreadHonestGameCases()) games.push_back(game);
    std::vector<HonestRow> rows;
    for (const HonestGameCase& game : games) {
        if (!options.plays(game.label)) continue;
        std::string name = game.label;
        for (char& c : name) c = c == '/' ? '-' : c;
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("zrk-honest-" + name + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        MatchServerProcess server(folder, INTERVAL, FORGET, 0, programOf(options));
        if (!server.isListening()) {
            rows.push_back({game.label, game.pattern, game.expected, "the server did not start"});
            continue;
        }
        MatchServerLink link(NetAddress(0x7F000001u, uint16_t(server.port())), 0.005,
                             [&](double seconds) { return server.skipClock(seconds); });
        MatchCrowd crowd(link);
        game.play(crowd);
        const std::string wrong = game.check(crowd);
        rows.push_back({game.label, game.pattern, game.expected,
                        (wrong.empty() ? std::string("as expected") : "NOT: " + wrong) + "; " +
                            crowd.honestShare() + serverFigures(server)});
        std::fprintf(stderr, "%s: %s\n", game.label.c_str(), rows.back().outcome.c_str());
    }
    return rows;
}

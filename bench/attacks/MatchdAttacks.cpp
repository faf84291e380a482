/*
 * Plays the matchmaking server's attack cases and honest games and turns each one into a row of
 * text for the matrix. Each case gets a CaseServer of its own, which holds either the rules in
 * this process or a started program with a socket link to it. Both play functions build a
 * MatchCrowd on that link, run it, let the case's check judge it and append the server's figures.
 * The link has to be tested for null before a crowd is built on it.
 */
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "AttackMatrix.h"
#include "MatchmakerLink.h"
#include "core/Jex.h"
#include "support/BlindForgers.h"
#include "support/MatchAttacks.h"
#include "support/MatchHonestGames.h"
#include "support/MatchServerLink.h"
#include "support/MatchServerProcess.h"
#include "support/ProcessFigures.h"

namespace {

// The server's defaults: a heartbeat each 30 s, forgotten after 90 s.
constexpr double INTERVAL = 30.0;
// Also stands in for an attack case whose own forget time is not above zero.
constexpr double FORGET = 90.0;
// The crowd's step against the program.
constexpr double STEP = 0.005;

// What the server used while the case played: its memory at its peak, its
// processor time and the lines it logged.
std::string serverFigures(const MatchServerProcess& server) {
    const std::string log = server.log();
    size_t lines = 0;
    // Adds 1 for each newline, so a last line still being written is not counted.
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
    // The paths are compared as text, so the build's own program named by another path counts as
    // another build.
    return options.matchd == std::string(ZRK_TOOLS_DIR) + "/zrk-matchd" ? std::string()
                                                                        : options.matchd;
}

// A server for one case: the program, or the rules in this process.
class CaseServer {
public:
    CaseServer(const AttackOptions& options, const std::string& label, int capacity,
               double forget) {
        if (options.bInProcess) {
            Matchmaker::Settings settings;
            // A capacity of 0 keeps the default of the settings.
            if (capacity > 0) settings.capacity = capacity;
            settings.forget = forget;
            _rules = std::make_unique<MatchmakerLink>(settings);
            return;
        }
        std::string name = label;
        // A slash in a label would otherwise name a nested folder; the process id below keeps
        // matrices running side by side apart.
        for (char& c : name) c = c == '/' ? '-' : c;
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("zrk-matrix-" + name + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        _program = std::make_unique<MatchServerProcess>(folder, INTERVAL, forget, capacity,
                                                        programOf(options));
        // Leaves _sockets null, which link() hands on as the sign of a failed start.
        if (!_program->isListening()) return;
        MatchServerProcess& program = *_program;
        _sockets = std::make_unique<MatchServerLink>(
            NetAddress(0x7F000001u, uint16_t(program.port())), STEP,
            [&program](double seconds) { return program.skipClock(seconds); }, options.hurry);
    }

    // Null when the program did not start.
    MatchLink* link() {
        if (_rules) return _rules.get();
        return _sockets.get();
    }

    // What it used, and how long the case took.
    std::string figures() const {
        const double took = std::chrono::duration<double>(Clock::now() - _start).count();
        char text[64];
        std::snprintf(text, sizeof text, "; played in %.1f s", took);
        return (_program ? serverFigures(*_program) : std::string("; in-process")) + text;
    }

private:
    using Clock = std::chrono::steady_clock;

    std::unique_ptr<MatchmakerLink> _rules;
    std::unique_ptr<MatchServerProcess> _program;
    // Declared after _program so that it is destroyed first: its clock callback holds a reference
    // to that process.
    std::unique_ptr<MatchServerLink> _sockets;
    // Set before the constructor's body runs, so the time reported includes the program's start.
    const Clock::time_point _start = Clock::now();
};

std::vector<MatchAttackCase> attackCasesOf(const AttackOptions& options) {
    std::vector<MatchAttackCase> cases =
        options.bShort ? shortMatchAttackCases() : matchAttackCases();
    for (MatchAttackCase& attack : options.bShort ? briefForgerCases() : forgerCases()) {
        cases.push_back(attack);
    }
    for (MatchAttackCase& attack : options.bShort ? briefBlindForgerCases() : blindForgerCases()) {
        cases.push_back(attack);
    }
    // The forgers on slow links have no brief form here, so a short run leaves them out.
    if (!options.bShort) {
        for (MatchAttackCase& attack : forgersOnSlowLinksCases()) cases.push_back(attack);
    }
    return cases;
}

std::vector<HonestGameCase> honestCasesOf(const AttackOptions& options) {
    // The link matrix replaces the honest games even when both are asked for, and only it has a
    // brief form.
    if (options.bLinks) return options.bShort ? briefLinkCases() : linkMatrixCases();
    std::vector<HonestGameCase> games = honestGameCases();
    for (HonestGameCase& game : misreadHonestGameCases()) games.push_back(game);
    return games;
}

}  // namespace

std::vector<AttackRow> playMatchdAttacks(const AttackOptions& options) {
    // Packets are engine objects.
    static Jex jex;
    // JEX still points here after the return, which is why the engine is static.
    JEX = &jex;
    std::vector<AttackRow> rows;
    for (const MatchAttackCase& attack : attackCasesOf(options)) {
        if (!options.plays(attack.label)) continue;
        CaseServer server(options, attack.label, attack.capacity,
                          attack.forget > 0.0 ? attack.forget : FORGET);
        // A failed start costs only this case its result; the next ones still play.
        if (!server.link()) {
            rows.push_back({attack.label, attack.attack, "-", "the server did not start"});
            continue;
        }
        // Declared after the server, so the crowd is gone before the link it plays on.
        MatchCrowd crowd(*server.link());
        attack.populate(crowd);
        crowd.runUntil(attack.seconds);
        std::string share = crowd.honestShare();
        // A case may come without a check, and then its row carries no verdict.
        const std::string wrong = attack.check ? attack.check(crowd) : std::string();
        if (!wrong.empty()) share += "; NOT: " + wrong;
        rows.push_back(
            {attack.label, attack.attack, attackCost(attack, crowd), share + server.figures()});
        // Shows progress on stderr, since the table on stdout is printed only after the last case.
        std::fprintf(stderr, "%s: %s\n", attack.label.c_str(), rows.back().honestShare.c_str());
    }
    return rows;
}

std::vector<HonestRow> playMatchdHonestGames(const AttackOptions& options) {
    static Jex jex;
    JEX = &jex;
    std::vector<HonestRow> rows;
    for (const HonestGameCase& game : honestCasesOf(options)) {
        if (!options.plays(game.label)) continue;
        CaseServer server(options, game.label, 0, FORGET);
        if (!server.link()) {
            rows.push_back({game.label, game.pattern, game.expected, "the server did not start"});
            continue;
        }
        MatchCrowd crowd(*server.link());
        game.play(crowd);
        // Called without a test for its presence, unlike an attack's check, so each honest game
        // must bring one.
        const std::string wrong = game.check(crowd);
        rows.push_back({game.label, game.pattern, game.expected,
                        (wrong.empty() ? std::string("as expected") : "NOT: " + wrong) + "; " +
                            crowd.honestShare() + server.figures()});
        std::fprintf(stderr, "%s: %s\n", game.label.c_str(), rows.back().outcome.c_str());
    }
    return rows;
}

// zrk_attack_matrix: plays each attack case against the programs given and
// prints one row per case: the attack, what it costs the attacker and what
// the honest players beside it got.
//
//   zrk_attack_matrix [--matchd PROGRAM] [--webd PROGRAM] [--short] [--honest | --links]
//                     [--in-process] [--hurry SECONDS] [CASE...]
//
// The programs default to the build's own; give an older build's to compare.
// --short plays the brief cases that the tests play. --honest plays the
// matchmaking server's honest-games matrix instead: honest players alone,
// one row per pattern of the game's sessions; --links its link matrix: each
// honest pattern over links of round trips of 0 to 2 s and losses of 0 to
// 5 %. --in-process plays the matchmaking server's cases on its rules in this
// process, each the same way every time, rather than against the program.
// --hurry moves the build's own program's clock on by SECONDS with each step
// of 5 ms, the crowd's with it.
// Every client is on a loopback address of its own (127.a.b.c stands for the
// address c of the /24 127.a.b, of the /16 127.a), so nothing leaves the
// machine.

#include "AttackMatrix.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

bool AttackOptions::plays(const std::string& label) const {
    if (cases.empty()) return true;
    for (const std::string& wanted : cases) {
        if (label.rfind(wanted, 0) == 0) return true;
    }
    return false;
}

int main(int argc, char** argv) {
    AttackOptions options;
    options.matchd = std::string(ZRK_TOOLS_DIR) + "/zrk-matchd";
    options.webd = std::string(ZRK_TOOLS_DIR) + "/zrk-webd";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--matchd") == 0 && i + 1 < argc) {
            options.matchd = argv[++i];
        } else if (std::strcmp(argv[i], "--webd") == 0 && i + 1 < argc) {
            options.webd = argv[++i];
        } else if (std::strcmp(argv[i], "--short") == 0) {
            options.bShort = true;
        } else if (std::strcmp(argv[i], "--honest") == 0) {
            options.bHonest = true;
        } else if (std::strcmp(argv[i], "--links") == 0) {
            options.bLinks = true;
        } else if (std::strcmp(argv[i], "--in-process") == 0) {
            options.bInProcess = true;
        } else if (std::strcmp(argv[i], "--hurry") == 0 && i + 1 < argc) {
            options.hurry = std::atof(argv[++i]);
        } else if (argv[i][0] != '-') {
            options.cases.push_back(argv[i]);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--matchd PROGRAM] [--webd PROGRAM] [--short] "
                         "[--honest | --links] [--in-process] [--hurry SECONDS] [CASE...]\n",
                         argv[0]);
            return 2;
        }
    }
    if (options.bHonest || options.bLinks) {
        const std::vector<HonestRow> games = playMatchdHonestGames(options);
        std::printf("| case | what the players do | what they expect | what they got |\n");
        std::printf("|---|---|---|---|\n");
        for (const HonestRow& row : games) {
            std::printf("| %s | %s | %s | %s |\n", row.label.c_str(), row.pattern.c_str(),
                        row.expected.c_str(), row.outcome.c_str());
        }
        return 0;
    }
    std::vector<AttackRow> rows = playMatchdAttacks(options);
    if (!options.bInProcess) {
        for (AttackRow& row : playWebdAttacks(options)) rows.push_back(row);
    }
    std::printf("| case | attack | attacker's cost | honest players' share |\n");
    std::printf("|---|---|---|---|\n");
    for (const AttackRow& row : rows) {
        std::printf("| %s | %s | %s | %s |\n", row.label.c_str(), row.attack.c_str(),
                    row.cost.c_str(), row.honestShare.c_str());
    }
    return 0;
}

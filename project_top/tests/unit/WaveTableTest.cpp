/*
 * Pins the campaign's tables against copies written out by hand: the kind and number of each wave,
 * the generators a wave calls, each planet's boss with its starting places, and the order of the
 * skins. The first two tests walk planets and waves in campaign order and turn each pair into the
 * campaign-wide number, which is also the key to the generator rows. A deliberate change to a
 * table has to be repeated here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/BossRoster.h"
#include "campaign/WaveTable.h"
#include "world/SkinCounter.h"

namespace {

using WT = WaveTable;

// The campaign by planet and wave of the planet: S standard, A asteroids,
// C the closed wave, G a named generator, N bonus, B boss, c comet, m meteor.
const char* const kCampaign[] = {"B",          "SGGSGASGNB", "SGGSGCSGNB", "SGGSGASGNB",
                                 "SGGSGASGNB", "cccccccccB", "SGGSGASGNB", "SGGSGASGNB",
                                 "SGGSGASGNB", "SGGSGASGNB", "mmmmmmmmmB", "SGGSGASGNB",
                                 "SGGSGASGNB"};

// Turns a kind into its letter in kCampaign. '?' stands in no row, so a kind without a case here
// makes the row comparison fail instead of passing for another.
char letterOf(WT::WaveKind kind) {
    switch (kind) {
        case WT::WAVE_BOSS:
            return 'B';
        case WT::WAVE_COMET:
            return 'c';
        case WT::WAVE_METEOR:
            return 'm';
        case WT::WAVE_BONUS:
            return 'N';
        case WT::WAVE_STANDARD:
            return 'S';
        case WT::WAVE_ASTEROIDS:
            return 'A';
        case WT::WAVE_CLOSED:
            return 'C';
        case WT::WAVE_GENERATOR:
            return 'G';
    }
    return '?';
}

TEST(WaveTableTest, EveryWaveOfTheCampaignHasItsKindAndNumber) {
    int expectedWave = 0;
    for (int planet = 0; planet < 13; ++planet) {
        const std::string row = kCampaign[planet];
        std::string seen;
        for (int w = 0; w < int(row.size()); ++w) {
            seen += letterOf(WT::kindOf(planet, w, int(row.size())));
            // EXPECT_EQ evaluates its arguments once, so the count goes up by one per wave whether
            // the check passes or not. Planet 2, wave 3 is expected as 1 + 10 + 3 = 14.
            EXPECT_EQ(expectedWave++, WT::waveNumber(planet, w)) << planet << " " << w;
        }
        EXPECT_EQ(row, seen) << "planet " << planet;
    }
    EXPECT_EQ(121, expectedWave);
}

// Exactly the generator waves have calls, and each has the generator of the
// table; waves 35 and 115 call theirs twice.
TEST(WaveTableTest, TheGeneratorWavesCallTheirGenerators) {
    struct Case {
        int wave;
        std::vector<std::string> generators;
    };
    const std::vector<Case> cases = {
        {2, {"createChickenAcrobatics"}},
        {3, {"createBalloons"}},
        {5, {"createMissileStrikeB"}},
        {8, {"createGreatBall"}},
        {12, {"createChickenHarmonics"}},
        {13, {"createChickenGeometry"}},
        {15, {"createEggDroneField"}},
        {18, {"createSurrounded"}},
        {22, {"createChickenHuddle"}},
        {23, {"createSaucers"}},
        {25, {"createEggShipFlyBy"}},
        {28, {"createSquareDancing"}},
        {32, {"createTerminators"}},
        {33, {"createReinforcements"}},
        {35, {"createChickenAcrobatics", "createChickenAcrobatics"}},
        {38, {"createChickenHuddle"}},
        {52, {"createGreatBall"}},
        {53, {"createEggShipsFromBehind"}},
        {55, {"createBalloons"}},
        {58, {"createSquareDancing"}},
        {62, {"createChickenWave"}},
        {63, {"createChickenHuddle"}},
        {65, {"createTerminators"}},
        {68, {"createReinforcements"}},
        {72, {"createEggDroneFieldB"}},
        {73, {"createMissileStrike"}},
        {75, {"createSurrounded"}},
        {78, {"createSaucers"}},
        {82, {"createChickenHarmonics"}},
        {83, {"createReinforcements"}},
        {85, {"createEggShipFlyBy"}},
        {88, {"createChickenWave"}},
        {102, {"createSquareDancing"}},
        {103, {"createChickenGeometry"}},
        {105, {"createGreatBall"}},
        {108, {"createBalloons"}},
        {112, {"createSaucers"}},
        {113, {"createTerminators"}},
        {115, {"createChickenAcrobatics", "createChickenAcrobatics"}},
        {118, {"createSquareDancing"}},
    };
    // Index of the next case to match. It moves only on generator waves, so the cases must stay in
    // rising wave order.
    size_t next = 0;
    for (int planet = 0; planet < 13; ++planet) {
        const int waves = planet == 0 ? 1 : 10;
        for (int w = 0; w < waves; ++w) {
            const int wave = WT::waveNumber(planet, w);
            const WT::Row* first = nullptr;
            const int count = WT::rowsOf(wave, first);
            std::vector<std::string> generators;
            for (int i = 0; i < count; ++i) generators.push_back(first[i].generator);
            if (WT::kindOf(planet, w, waves) != WT::WAVE_GENERATOR) {
                EXPECT_TRUE(generators.empty()) << wave;
                continue;
            }
            // Has to be an ASSERT: with one generator wave too many, cases[next] below would read
            // past the end.
            ASSERT_LT(next, cases.size()) << wave;
            EXPECT_EQ(cases[next].wave, wave);
            EXPECT_EQ(cases[next].generators, generators) << wave;
            ++next;
        }
    }
    EXPECT_EQ(cases.size(), next);
    const WT::Row* none = nullptr;
    // Wave 119 is planet 12's bonus wave, 111 + 8, just after the last wave with rows; the lookup
    // must find nothing and leave the pointer as it was.
    EXPECT_EQ(0, WT::rowsOf(119, none));
    EXPECT_EQ(nullptr, none);
}

TEST(WaveTableTest, EachPlanetEndsWithItsBoss) {
    using R = BossRoster;
    struct Case {
        int planet;
        R::BossKind kind;
        std::vector<float> initialX;
    };
    // Several bosses start evenly spread about 0: two stand at -0.5 and 0.5, four stand 0.5 apart
    // from -0.75 on. Planets 13 and -1 lie just outside the campaign and must give no boss.
    const std::vector<Case> cases = {
        {0, R::BOSS_CHICKEN1, {0.0f}},
        {1, R::BOSS_UFO1, {0.0f}},
        {2, R::BOSS_MOTHER_HEN, {0.0f}},
        {3, R::BOSS_CHICKEN_CLOTHED1, {0.0f}},
        {4, R::BOSS_UFO2, {0.0f}},
        {5, R::BOSS_SPHERE_SHIP, {0.0f}},
        {6, R::BOSS_CHICKEN2, {-0.5f, 0.5f}},
        {7, R::BOSS_UFO3, {0.0f}},
        {8, R::BOSS_CHICKEN_CLOTHED2, {0.0f}},
        {9, R::BOSS_CHICKEN3, {-0.75f, -0.25f, 0.25f, 0.75f}},
        {10, R::BOSS_UFO4, {0.0f}},
        {11, R::BOSS_CHICKEN_CLOTHED3, {0.0f}},
        {12, R::BOSS_YOLK_STAR, {0.0f}},
        {13, R::BOSS_NONE, {}},
        {-1, R::BOSS_NONE, {}},
    };
    for (const Case& c : cases) {
        const R::PlanetBosses bosses = R::bossesOf(c.planet);
        EXPECT_EQ(c.kind, bosses.kind) << c.planet;
        // The vector is built from the first count places, so a wrong count fails as well as a
        // wrong place. Exact comparison works because these halves and quarters have exact float
        // values.
        EXPECT_EQ(c.initialX, std::vector<float>(bosses.initialX, bosses.initialX + bosses.count))
            << c.planet;
    }
}

TEST(WaveTableTest, TheSkinCounterStepsByThreeAndRestartsAtOne) {
    SkinCounter counter;
    std::vector<int> skins;
    for (int i = 0; i < 18; ++i) {
        skins.push_back(counter.skin());
        counter.step();
    }
    // Eighteen reads cover two restarts: 21 + 3 = 24 and 22 + 3 = 25 both become 1, so 0 does not
    // come back after the first round.
    EXPECT_EQ(std::vector<int>({0, 3, 6, 9, 12, 15, 18, 21, 1, 4, 7, 10, 13, 16, 19, 22, 1, 4}),
              skins);
}

}  // namespace

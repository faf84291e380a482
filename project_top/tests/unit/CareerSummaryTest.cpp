/*
 * Builds a career summary from a settings record and a profile, then checks the resulting bytes
 * against fixed offsets, a keyed digest and edge-case inputs. The fixture refills both inputs
 * before each test, so a test may alter them freely. Every test passes them to build() and reads
 * the finished bytes directly, which pins the binary layout and not just the values. The first 16
 * bytes hold the seal, and the fields follow from offset 16.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "career/CareerSummary.h"
#include "files/Digest16.h"
#include "shell/HighScoreRecord.h"
#include "shell/Profile.h"

namespace {

constexpr int32_t kKey = 0x12345678;

// Assembles the value low byte first, whatever the host's byte order: D4 C3 B2 A1 reads as
// 0xA1B2C3D4. Each byte is widened to uint32_t before its shift, because a byte of 0x80 or more
// shifted by 24 would not fit a signed int.
uint32_t readU32(const uint8_t* bytes, int offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
           uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}

// A settings record and a profile whose every summarised field holds a value
// of its own.
class CareerSummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&settings, 0, sizeof settings);
        std::strcpy(settings.gameName, "ZRKXmasdemo");
        // A mark in the last byte, well past the string's terminator, shows whether the whole
        // fixed-size field is copied or only the text. The version and the profile name get the
        // same kind of mark.
        settings.gameName[31] = 'g';
        std::strcpy(settings.version, "3.60");
        settings.version[15] = 'v';
        for (int i = 0; i < 32; ++i) settings.reserved48[i] = uint8_t(i + 1);
        settings.installationId = 0xA1B2C3D4u;
        std::memcpy(settings.countryCode, "DE", 2);
        settings.reserved86[0] = 7;
        settings.reserved86[1] = 8;
        profile = std::make_unique<Profile>();
        profile->reset();
        std::strcpy(profile->name, "Ada");
        profile->name[15] = 'n';
        profile->id = 0x01020304u;
        CareerStats& c = profile->career;
        // Listed in the order of the record, so score gets 1000 and largestMultikill, the
        // twentieth, gets 1019. Two swapped counters would therefore show up as wrong values at
        // their offsets.
        GuardedInt* counters[] = {
            &c.score,         &c.scoreBillions,   &c.missionsFlown,     &c.missionsCompleted,
            &c.wavesFlown,    &c.shotsFired,      &c.shotsImpacted,     &c.missilesUsed,
            &c.livesLost,     &c.powerupsSpawned, &c.powerupsCollected, &c.foodSpawned,
            &c.foodCollected, &c.coinsSpawned,    &c.coinsCollected,    &c.enemiesSpawned,
            &c.enemiesKilled, &c.healthSpawned,   &c.damageDealt,       &c.largestMultikill};
        int value = 1000;
        for (GuardedInt* counter : counters) counter->set(value++);
        // The fraction tells truncation from rounding: the record must hold 3599, not 3600.
        c.time = 3599.9;
        for (int k = 0; k < Profile::MEDAL_COUNT; ++k) profile->medals[k].set(200 + k);
    }

    HighScoreRecord settings;
    std::unique_ptr<Profile> profile;
};

TEST_F(CareerSummaryTest, FieldsLieAtTheirOffsets) {
    CareerSummary summary;
    summary.build(settings, *profile, kKey);
    const uint8_t* b = summary.bytes;
    EXPECT_EQ(std::memcmp(b + 16, settings.gameName, 32), 0);
    EXPECT_EQ(std::memcmp(b + 48, settings.version, 16), 0);
    EXPECT_EQ(std::memcmp(b + 64, settings.reserved48, 32), 0);
    EXPECT_EQ(readU32(b, 96), 0xA1B2C3D4u);
    // The two country letters have no terminator and run straight into the two reserved bytes, so
    // one comparison covers offsets 100 to 103.
    EXPECT_EQ(std::memcmp(b + 100, "DE\x07\x08", 4), 0);
    EXPECT_EQ(std::memcmp(b + 104, profile->name, 16), 0);
    EXPECT_EQ(readU32(b, 120), 0x01020304u);
    // score, billions, then the flight time in whole seconds, then the rest
    // of the block in its order.
    const struct {
        int offset;
        uint32_t value;
    } ints[] = {
        {124, 1000}, {128, 1001}, {132, 3599}, {136, 1002}, {140, 1003}, {144, 1004},
        {148, 1005}, {152, 1006}, {156, 1007}, {160, 1008}, {164, 1009}, {168, 1010},
        {172, 1011}, {176, 1012}, {180, 1013}, {184, 1014}, {188, 1015}, {192, 1016},
        {196, 1017}, {200, 1018}, {204, 1019}, {208, 200},  {256, 212},
    };
    for (const auto& i : ints) EXPECT_EQ(readU32(b, i.offset), i.value) << i.offset;
}

TEST_F(CareerSummaryTest, SealIsTheKeyedDigestOfTheRecordWithAZeroSeal) {
    CareerSummary summary;
    summary.build(settings, *profile, kKey);
    uint8_t unsealed[CareerSummary::CAREER_SUMMARY_SIZE];
    std::memcpy(unsealed, summary.bytes, sizeof unsealed);
    // The seal lies inside the range that is digested, so it has to be zeroed in the copy before
    // the digest can be reproduced.
    std::memset(unsealed, 0, CareerSummary::SEAL_SIZE);
    Digest16 digest;
    computeKeyedDigest(digest, kKey, unsealed, CareerSummary::CAREER_SUMMARY_SIZE);
    EXPECT_EQ(std::memcmp(summary.bytes, digest.bytes, 16), 0);

    CareerSummary again;
    again.build(settings, *profile, kKey);
    EXPECT_EQ(std::memcmp(again.bytes, summary.bytes, sizeof summary.bytes), 0);
    again.build(settings, *profile, kKey + 1);
    EXPECT_NE(std::memcmp(again.bytes, summary.bytes, 16), 0);
}

TEST_F(CareerSummaryTest, AnyChangedFieldChangesTheSeal) {
    CareerSummary before;
    before.build(settings, *profile, kKey);
    // Applies one change, builds, and puts both inputs back, so that each change is judged alone
    // against the same starting record. Only the 16 seal bytes are compared, since the changed
    // field itself would differ anyway.
    const auto sealChanges = [&](auto change) {
        HighScoreRecord savedSettings = settings;
        Profile savedProfile = *profile;
        change();
        CareerSummary after;
        after.build(settings, *profile, kKey);
        settings = savedSettings;
        *profile = savedProfile;
        return std::memcmp(after.bytes, before.bytes, 16) != 0;
    };
    EXPECT_TRUE(sealChanges([&] { settings.gameName[31] ^= 1; }));
    EXPECT_TRUE(sealChanges([&] { settings.reserved86[1] ^= 1; }));
    EXPECT_TRUE(sealChanges([&] { profile->name[15] ^= 1; }));
    // A whole second is needed, as the fraction is dropped: 3599.9 becomes 3600.9 and is stored as
    // 3600, while adding 0.05 would still store 3599.
    EXPECT_TRUE(sealChanges([&] { profile->career.time += 1.0; }));
    EXPECT_TRUE(sealChanges([&] { profile->career.largestMultikill.set(1); }));
    EXPECT_TRUE(sealChanges([&] { profile->medals[12].set(0); }));
}

TEST_F(CareerSummaryTest, TimesFromADamagedFileAreHeldInRange) {
    // Fractions are cut towards zero, so -1.5 gives -1. Values beyond the signed 32-bit range stop
    // at its limits, and NaN gives 0. A plain cast would be undefined in C++ for those last two
    // kinds.
    const struct {
        double seconds;
        uint32_t stored;
    } cases[] = {
        {0.0, 0},
        {59.99, 59},
        {-1.5, uint32_t(-1)},
        {1e300, 0x7FFFFFFFu},
        {-1e300, 0x80000000u},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        profile->career.time = c.seconds;
        CareerSummary summary;
        summary.build(settings, *profile, kKey);
        EXPECT_EQ(readU32(summary.bytes, 132), c.stored) << c.seconds;
    }
}

TEST_F(CareerSummaryTest, AnEmptyNameIsSentAsStored) {
    profile->name[0] = 0;
    CareerSummary summary;
    summary.build(settings, *profile, kKey);
    EXPECT_EQ(std::memcmp(summary.bytes + 104, profile->name, 16), 0);
    // Offset 119 is the name's last byte, 104 + 15, so the bytes after the leading zero are kept
    // and not cleared.
    EXPECT_EQ(summary.bytes[119], 'n');
}

}  // namespace

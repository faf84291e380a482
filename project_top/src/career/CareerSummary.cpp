/*
 * Packs settings, profile, statistics and medals into a flat byte record at fixed offsets and
 * seals it. The build clears the record, writes the fields, and computes the seal last, so the
 * digest covers the finished contents. A byte changed after that no longer matches the seal.
 */
#include "career/CareerSummary.h"

#include <cstdint>
#include <cstring>

#include "files/Digest16.h"
#include "shell/HighScoreRecord.h"
#include "shell/Profile.h"

namespace {

constexpr int32_t kGameNameAt = 16;
constexpr int32_t kVersionAt = 48;
constexpr int32_t kReservedAt = 64;
constexpr int32_t kInstallationIdAt = 96;
constexpr int32_t kCountryAt = 100;
constexpr int32_t kNameAt = 104;
constexpr int32_t kProfileIdAt = 120;
constexpr int32_t kStatisticsAt = 124;
// From 208 to the end at 260 there is room for 13 medals of four bytes; a larger medal count would
// write past the array.
constexpr int32_t kMedalsAt = 208;

// Truncated toward zero; a time that a damaged file made huge or not a
// number is held at the nearest bound (0 for not a number).
int32_t wholeSeconds(double seconds) {
    // Not a number is the one value unequal to itself. It has to be caught first, since it passes
    // both bound tests and converting it to an integer is undefined.
    if (!(seconds == seconds)) return 0;
    if (seconds >= 2147483647.0) return INT32_MAX;
    if (seconds <= -2147483648.0) return INT32_MIN;
    return int32_t(seconds);
}

}  // namespace

void CareerSummary::putBytes(int32_t offset, const void* data, int32_t length) {
    std::memcpy(bytes + offset, data, size_t(length));
}

void CareerSummary::putInt(int32_t offset, uint32_t value) {
    // Shifting makes the byte order the same on every machine: 0x01020304 is stored as 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

void CareerSummary::build(const HighScoreRecord& settings, const Profile& profile, int32_t key) {
    std::memset(bytes, 0, sizeof bytes);
    putBytes(kGameNameAt, settings.gameName, sizeof settings.gameName);
    putBytes(kVersionAt, settings.version, sizeof settings.version);
    putBytes(kReservedAt, settings.reserved48, sizeof settings.reserved48);
    putInt(kInstallationIdAt, settings.installationId);
    putBytes(kCountryAt, settings.countryCode, sizeof settings.countryCode);
    putBytes(kCountryAt + 2, settings.reserved86, sizeof settings.reserved86);
    // The name has the 16 bytes from 104 to 120; a longer NAME_SIZE would run into the id.
    putBytes(kNameAt, profile.name, Profile::NAME_SIZE);
    putInt(kProfileIdAt, profile.id);
    const CareerStats& career = profile.career;
    // The statistics block's order, except that the flight time comes before
    // the missions.
    const int32_t values[] = {
        career.score.get(),          career.scoreBillions.get(),     wholeSeconds(career.time),
        career.missionsFlown.get(),  career.missionsCompleted.get(), career.wavesFlown.get(),
        career.shotsFired.get(),     career.shotsImpacted.get(),     career.missilesUsed.get(),
        career.livesLost.get(),      career.powerupsSpawned.get(),   career.powerupsCollected.get(),
        career.foodSpawned.get(),    career.foodCollected.get(),     career.coinsSpawned.get(),
        career.coinsCollected.get(), career.enemiesSpawned.get(),    career.enemiesKilled.get(),
        career.healthSpawned.get(),  career.damageDealt.get(),       career.largestMultikill.get(),
    };
    static_assert(kStatisticsAt + 4 * int32_t(sizeof values / sizeof values[0]) == kMedalsAt,
                  "the statistics end where the medals begin");
    // 21 values of four bytes take 124 to 208, and at then carries on into the medals without a
    // reset.
    int32_t at = kStatisticsAt;
    for (int32_t value : values) {
        putInt(at, uint32_t(value));
        at += 4;
    }
    for (int kind = 0; kind < Profile::MEDAL_COUNT; ++kind) {
        putInt(at, uint32_t(profile.medals[kind].get()));
        at += 4;
    }
    seal(key);
}

void CareerSummary::seal(int32_t key) {
    Digest16 digest;
    // The first 16 bytes are still zero here, and the digest goes to a local before it is copied
    // over them. Checking a seal therefore means clearing those bytes before computing the digest
    // again.
    computeKeyedDigest(digest, key, bytes, CAREER_SUMMARY_SIZE);
    std::memcpy(bytes, digest.bytes, SEAL_SIZE);
}

#pragma once

#include <cstdint>

struct HighScoreRecord;
class Profile;

// The 260-byte summary of a career that the career upload sends: the edition
// and installation fields of the settings record, the profile's name and id,
// its statistics and its medals, integers little-endian with no gaps, sealed
// in its first 16 bytes with the keyed digest of the whole record.
class CareerSummary {
public:
    static constexpr int32_t CAREER_SUMMARY_SIZE = 260;
    static constexpr int32_t SEAL_SIZE = 16;

    // Clears every byte, fills bytes 16 on and seals the record under the key.
    void build(const HighScoreRecord& settings, const Profile& profile, int32_t key);

    uint8_t bytes[CAREER_SUMMARY_SIZE];

private:
    void putBytes(int32_t offset, const void* data, int32_t length);
    void putInt(int32_t offset, uint32_t value);
    void seal(int32_t key);
};

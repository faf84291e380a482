#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/UString.h"
#include "shell/Profile.h"

// The profile store: up to ten profiles, one of them current, and the rank
// the last finished game took in the high-score table. It is loaded when
// built and saved when destroyed, as one fixed 88008-byte record sealed in
// the data folder's profile file.
class ProfileData {
public:
    static constexpr int SLOT_COUNT = 10;
    static constexpr int32_t NO_RANK = -1;
    // The sealed file's key is made from its name and this suffix.
    static constexpr const char* SEAL_SUFFIX = "3.60";

    // The record as the file holds it, little-endian, byte for byte.
    struct Record {
        // Rank 0 to 9 of the last finished game in the high-score table;
        // NO_RANK for none.
        int32_t latestRank;
        int32_t current;
        Profile profiles[SLOT_COUNT];
    };

    // Every slot free, then the profile file if it holds a good record.
    ProfileData();
    ProfileData(const ProfileData&) = delete;
    ProfileData& operator=(const ProfileData&) = delete;
    ~ProfileData();

    // The data folder + GAME_NAME + ".pro".
    static UString filePath();

    // Replaces the record with the file's when the file is sealed under its
    // own name and holds exactly one record; otherwise keeps what it held,
    // and a file that is there but did not load is kept as a damaged copy
    // with the time in its name.
    // Returns whether the file was taken.
    bool loadProfiles();
    // False when the file could not be written; the earlier file then stays.
    bool saveProfiles() const;

    int count() const;
    bool isUsed(int slot) const { return _record.profiles[slot].isUsed(); }
    Profile& get(int slot) { return _record.profiles[slot]; }
    const Profile& get(int slot) const { return _record.profiles[slot]; }
    int current() const { return _record.current; }
    Profile& getCurrent() { return _record.profiles[_record.current]; }
    void setCurrent(int slot);
    // A fresh profile of that name (cut to 15 bytes) in the first free slot,
    // made current; nothing when every slot is used.
    void add(const UString& name);
    // Moves the profiles after the slot down by one and frees the last slot.
    // When the removed profile was current and its slot is now free, the
    // first profile becomes current; otherwise the index stays.
    void remove(int slot);
    int latestRank() const { return _record.latestRank; }
    void setLatestRank(int rank) { _record.latestRank = rank; }

    // The record's bytes, for tests and the career upload.
    const Record& record() const { return _record; }

private:
    void onCurrentProfileChanged();
    // Puts every field read from a file back in its range.
    void sanitize();

    Record _record;
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the profile record is stored as it lies in memory");
static_assert(std::is_standard_layout<ProfileData::Record>::value, "stored byte for byte");
static_assert(std::is_trivially_copyable<ProfileData::Record>::value, "stored byte for byte");
static_assert(sizeof(ProfileData::Record) == 88008, "stored profile file size");
static_assert(offsetof(ProfileData::Record, latestRank) == 0, "profile file layout");
static_assert(offsetof(ProfileData::Record, current) == 4, "profile file layout");
static_assert(offsetof(ProfileData::Record, profiles) == 8, "profile file layout");

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "core/GuardedInt.h"
#include "core/UString.h"
#include "shell/CareerStats.h"

class Packet;

// One player's profile: name, id, career, medals, unlockable features, the
// last difficulty and the state of the saved games. It is stored byte for
// byte as one slot of the profile file, so its layout is fixed.
class Profile {
public:
    static constexpr int NAME_SIZE = 16;
    static constexpr int MEDAL_COUNT = 13;
    // The unlockable features, in the order of the record and of the career
    // screen that lists them.
    enum Unlockable {
        UNLOCKABLEDIFFICULTY2,
        UNLOCKABLEDAMAGEINDICATOR,
        UNLOCKABLEPOINTSINDICATOR,
        UNLOCKABLEPROGRESSINDICATOR,
        UNLOCKABLEFORKWEAPON,
        UNLOCKABLEALTERNATIVESUPER,
        UNLOCKABLEREDHERRING,
        UNLOCKABLE_COUNT
    };
    static constexpr int DIFFICULTY_COUNT = 3;
    // The two saved-game slots.
    static constexpr int SAVE_WAVE = 0;
    static constexpr int SAVE_PLANET = 1;

    // Free slot, new random id, everything else 0; the name bytes after the
    // first keep what they held.
    void reset();
    // Puts every field read from a file back in its range: a bad field takes
    // its default, and the name is cut to its size with a terminating zero.
    void sanitize();

    bool isUsed() const { return name[0] != 0; }
    // The name as it may be shown: at most the field's bytes, up to the first
    // zero among them, so a field without a terminator is still read safely.
    UString shownName() const;
    // Sets the name, cut to 15 bytes.
    void setName(const UString& text);
    // The feature's switch in a solo game; always false in any other game and
    // outside a game.
    bool isUnlocked(int feature) const;
    bool hasSavedGame() const;
    // Clears the wave checkpoint's flag only.
    void clearSavedGameFlag();

    // Beside the profile file, named after the slot and this profile's id.
    // A slot other than 0 or 1 is a programming fault.
    UString getSavegameFile(int slot) const;
    // Writes the packet's bytes as the slot's saved game and sets the slot's
    // flag only when the file was written. False when the write failed; an
    // earlier saved game is then left as it was.
    bool writeSavegame(int slot, const Packet& packet);
    // The slot's saved game as a packet ready to read, or null when the flag
    // is clear, the file is missing, or it is damaged or forged.
    std::unique_ptr<Packet> loadSavegamePacket(int slot) const;

    char name[NAME_SIZE];
    uint32_t id;
    uint8_t reserved0[4];
    CareerStats career;
    GuardedInt medals[MEDAL_COUNT];
    // Earned flags and switches of the unlockable features: a feature not
    // earned shows as locked, and its switch can't be changed.
    uint8_t earned[UNLOCKABLE_COUNT];
    uint8_t reserved1;
    int32_t switches[UNLOCKABLE_COUNT];
    int32_t difficulty;
    // Held as bytes, not bool: a file may hold any value there.
    uint8_t savedGame[2];
    uint8_t reserved2[2];
    int32_t lives;
    int32_t powerLevel;
    uint8_t reserved3[4];
};

static_assert(std::is_standard_layout<Profile>::value, "stored byte for byte");
static_assert(std::is_trivially_copyable<Profile>::value, "stored byte for byte");
static_assert(sizeof(Profile) == 8800, "stored profile size");
static_assert(offsetof(Profile, name) == 0, "profile layout");
static_assert(offsetof(Profile, id) == 16, "profile layout");
static_assert(offsetof(Profile, career) == 24, "profile layout");
static_assert(offsetof(Profile, medals) == 5312, "profile layout");
static_assert(offsetof(Profile, earned) == 8744, "profile layout");
static_assert(offsetof(Profile, switches) == 8752, "profile layout");
static_assert(offsetof(Profile, difficulty) == 8780, "profile layout");
static_assert(offsetof(Profile, savedGame) == 8784, "profile layout");
static_assert(offsetof(Profile, lives) == 8788, "profile layout");
static_assert(offsetof(Profile, powerLevel) == 8792, "profile layout");

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "shell/HighScoreEntry.h"

// The controls a player binds keys to, numbered as the record stores them.
enum KeyAction : int32_t {
    ACTION_LEFT,
    ACTION_RIGHT,
    ACTION_UP,
    ACTION_DOWN,
    ACTION_FIRE,
    ACTION_ALT_FIRE,
};

// The settings and high-score record exactly as the settings file stores it:
// 856 bytes, little-endian, every offset fixed. The program is built for
// little-endian 64-bit Linux, so the record's memory is its file image.
// Flags are single bytes (0 or 1) rather than bool, so that any byte a file
// holds can be read and checked.
struct HighScoreRecord {
    static constexpr int32_t SCORE_COUNT = 10;
    static constexpr int32_t ACTION_COUNT = ACTION_ALT_FIRE + 1;
    static constexpr int32_t PLAYER_COUNT = 2;
    // The frames per second that the settings hold by default.
    static constexpr int32_t DEFAULT_MAX_FPS = 100;
    // The range the maximum-fps setting may take.
    static constexpr int32_t MIN_MAX_FPS = 25;
    static constexpr int32_t MAX_MAX_FPS = 125;
    // The sound and music volumes run from 0, silent, to this, full volume.
    static constexpr int32_t MAX_VOLUME = 24;

    // The share of full volume that a stored volume sets, a volume out of
    // range held to the range first: the option screens keep the fields in
    // range, but a value from elsewhere is never used as it stands.
    static float volumeLevel(int32_t volume) {
        return float(std::clamp(volume, 0, MAX_VOLUME)) / float(MAX_VOLUME);
    }

    char gameName[32];
    char version[16];
    uint8_t reserved48[32];
    // Sent with career uploads; drawn when a load finds it 0.
    uint32_t installationId;
    // Two letters, not terminated.
    char countryCode[2];
    uint8_t reserved86[2];
    // Best first.
    HighScoreEntry scores[SCORE_COUNT];
    // 0 low, 1 high.
    int32_t detail;
    // 0 to 3: 320 x 240, 640 x 480, 800 x 600, 1024 x 768.
    int32_t videoMode;
    int32_t maxFps;
    uint8_t bFullscreen;
    uint8_t bBilinearFilter;
    uint8_t bVSync;
    uint8_t bShowFps;
    // 0 low (11025 Hz), 1 high (22050 Hz), 2 very high (44100 Hz).
    int32_t audioQuality;
    int32_t soundVolume;
    int32_t musicVolume;
    uint8_t bInGameMusic;
    uint8_t reserved677[3];
    // Pointer speed factor = value x 0.25 + 0.5.
    int32_t mouseSensitivity;
    uint8_t bAllowCheats;
    uint8_t bInGameHelp;
    uint8_t bSwapMouseButtons;
    // Friends' internet games, zero-terminated.
    char gameKeyword[32];
    uint8_t bNetworkConfigured;
    // u16 family (2), u16 port and u32 IPv4 address in network byte order,
    // then 8 zero bytes.
    uint8_t matchServerAddress[16];
    // 0 dial-up, 1 ISDN, 2 cable/ADSL, 3 T1/LAN.
    int32_t internetConnection;
    int32_t maxPlayers;
    // 0 short, 1 medium, 2 long.
    int32_t searchRange;
    int32_t reserved748;
    int32_t countryIndex;
    // A unit vector.
    float location[3];
    // Action-major: action k at 2k for player 1 and 2k + 1 for player 2.
    int32_t keys[ACTION_COUNT * PLAYER_COUNT];
    int32_t chatKey;
    uint8_t reserved820[16];
    uint8_t bNoProfile;
    uint8_t reserved837[19];

    int32_t& key(int32_t player, int32_t action) { return keys[action * PLAYER_COUNT + player]; }
    int32_t key(int32_t player, int32_t action) const {
        return keys[action * PLAYER_COUNT + player];
    }
};

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the settings record is stored in the machine's byte order, which must be little-endian"
#endif
static_assert(std::is_trivially_copyable<HighScoreRecord>::value, "stored byte for byte");
static_assert(std::is_standard_layout<HighScoreRecord>::value, "stored byte for byte");
static_assert(offsetof(HighScoreRecord, gameName) == 0, "record layout");
static_assert(offsetof(HighScoreRecord, version) == 32, "record layout");
static_assert(offsetof(HighScoreRecord, reserved48) == 48, "record layout");
static_assert(offsetof(HighScoreRecord, installationId) == 80, "record layout");
static_assert(offsetof(HighScoreRecord, countryCode) == 84, "record layout");
static_assert(offsetof(HighScoreRecord, reserved86) == 86, "record layout");
static_assert(offsetof(HighScoreRecord, scores) == 88, "record layout");
static_assert(offsetof(HighScoreRecord, detail) == 648, "record layout");
static_assert(offsetof(HighScoreRecord, videoMode) == 652, "record layout");
static_assert(offsetof(HighScoreRecord, maxFps) == 656, "record layout");
static_assert(offsetof(HighScoreRecord, bFullscreen) == 660, "record layout");
static_assert(offsetof(HighScoreRecord, bBilinearFilter) == 661, "record layout");
static_assert(offsetof(HighScoreRecord, bVSync) == 662, "record layout");
static_assert(offsetof(HighScoreRecord, bShowFps) == 663, "record layout");
static_assert(offsetof(HighScoreRecord, audioQuality) == 664, "record layout");
static_assert(offsetof(HighScoreRecord, soundVolume) == 668, "record layout");
static_assert(offsetof(HighScoreRecord, musicVolume) == 672, "record layout");
static_assert(offsetof(HighScoreRecord, bInGameMusic) == 676, "record layout");
static_assert(offsetof(HighScoreRecord, reserved677) == 677, "record layout");
static_assert(offsetof(HighScoreRecord, mouseSensitivity) == 680, "record layout");
static_assert(offsetof(HighScoreRecord, bAllowCheats) == 684, "record layout");
static_assert(offsetof(HighScoreRecord, bInGameHelp) == 685, "record layout");
static_assert(offsetof(HighScoreRecord, bSwapMouseButtons) == 686, "record layout");
static_assert(offsetof(HighScoreRecord, gameKeyword) == 687, "record layout");
static_assert(offsetof(HighScoreRecord, bNetworkConfigured) == 719, "record layout");
static_assert(offsetof(HighScoreRecord, matchServerAddress) == 720, "record layout");
static_assert(offsetof(HighScoreRecord, internetConnection) == 736, "record layout");
static_assert(offsetof(HighScoreRecord, maxPlayers) == 740, "record layout");
static_assert(offsetof(HighScoreRecord, searchRange) == 744, "record layout");
static_assert(offsetof(HighScoreRecord, reserved748) == 748, "record layout");
static_assert(offsetof(HighScoreRecord, countryIndex) == 752, "record layout");
static_assert(offsetof(HighScoreRecord, location) == 756, "record layout");
static_assert(offsetof(HighScoreRecord, keys) == 768, "record layout");
static_assert(offsetof(HighScoreRecord, chatKey) == 816, "record layout");
static_assert(offsetof(HighScoreRecord, reserved820) == 820, "record layout");
static_assert(offsetof(HighScoreRecord, bNoProfile) == 836, "record layout");
static_assert(offsetof(HighScoreRecord, reserved837) == 837, "record layout");
static_assert(sizeof(HighScoreRecord) == 856, "the settings record is 856 bytes");

/*
 * Holds the settings and high-score record between one load at construction and one save at
 * destruction. Defaults go in first, so a load that fails still leaves a complete record. A load
 * reads into a separate copy, replaces the whole record with it and then has checkFields repair
 * values out of range. Score queries and insertions rely on the rows standing in descending order,
 * which the default table sets up and each insertion keeps.
 */
#include "shell/HighScoreFile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/GameInfo.h"
#include "core/Logger.h"
#include "core/SecretSettings.h"
#include "files/Digest16.h"
#include "files/FileSystem.h"
#include "files/SealedFiles.h"
#include "input/KeyIndex.h"
#include "shell/Global.h"

namespace {

// Load and save both pass this suffix, so the file is opened under the one it was sealed with.
const char* const kSuffix = GAME_VERSION;

// Action-major like the record's keys: action k takes entries 2k and 2k + 1. Fire is action 4, so
// entries 8 and 9 give player 1 the space bar and player 2 the left shift key.
const int32_t kDefaultKeys[HighScoreRecord::ACTION_COUNT * HighScoreRecord::PLAYER_COUNT] = {
    DIK_LEFT, DIK_A, DIK_RIGHT, DIK_D,      DIK_UP,     DIK_W,
    DIK_DOWN, DIK_X, DIK_SPACE, DIK_LSHIFT, DIK_RETURN, DIK_LCONTROL};

// The folder as the sealed-file operations take it, without the final "/".
UString settingsFolder(int* error) {
    UString folder = dataFolderPath(true, error);
    // The length test keeps a bare "/" whole, which would otherwise become an empty path.
    if (folder.length() > 1 && folder[folder.length() - 1] == '/')
        folder = folder.substr(0, folder.length() - 1);
    return folder;
}

// Clears the whole field first, so no random fill or longer old text stays behind the new one in
// the file. At most size - 1 bytes are copied, so the last byte stays zero: a 16-byte name keeps
// 15 characters.
void setText(char* field, size_t size, const char* text) {
    memset(field, 0, size);
    strncpy(field, text, size - 1);
}

// A stored text always ends inside its field.
void terminate(char* field, size_t size) {
    field[size - 1] = '\0';
}

// Both bounds are allowed. A value outside them takes the fallback rather than the nearer bound: a
// maxFps of 500 becomes 100, not 125.
void checkRange(int32_t& field, int32_t low, int32_t high, int32_t fallback) {
    if (field < low || field > high) field = fallback;
}

void checkFlag(uint8_t& field, uint8_t fallback) {
    if (field > 1) field = fallback;
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

HighScoreFile::HighScoreFile() {
    setDefaults();
    load();
}

HighScoreFile::~HighScoreFile() {
    save();
}

UString HighScoreFile::fileName() {
    return UString(GAME_NAME) + ".hst";
}

// Rank counts from 0: row 0 gets 100000 points and wave 10, row 9 gets 10000 points and wave 1.
// The memset leaves the seal and the name empty.
HighScoreEntry HighScoreFile::defaultEntry(int32_t rank) {
    HighScoreEntry entry;
    memset(&entry, 0, sizeof entry);
    entry.score = 100000 - 10000 * rank;
    entry.wave = 10 - rank;
    entry.difficulty = 0;
    entry.time = int64_t(::time(nullptr));
    return entry;
}

void HighScoreFile::setDefaults() {
    // 856 bytes make 214 words. The random fill must come before setDefaultFields, which would
    // otherwise be overwritten; the reserved byte arrays keep their random bits.
    uint32_t words[sizeof(HighScoreRecord) / 4];
    for (uint32_t& word : words) word = Global::randomBits();
    memcpy(static_cast<HighScoreRecord*>(this), words, sizeof words);
    setDefaultFields();
}

void HighScoreFile::setDefaultFields() {
    setText(gameName, sizeof gameName, GAME_NAME);
    setText(version, sizeof version, GAME_VERSION);
    // Zero means not drawn yet; load replaces it, whether or not a file was found.
    installationId = 0;
    countryCode[0] = '-';
    countryCode[1] = '-';
    resetScores();
    detail = 1;
    videoMode = 2;
    maxFps = DEFAULT_MAX_FPS;
    bFullscreen = 1;
    bBilinearFilter = 1;
    bVSync = 0;
    bShowFps = 0;
    audioQuality = 1;
    soundVolume = MAX_VOLUME;
    musicVolume = 15;
    bInGameMusic = 1;
    mouseSensitivity = 2;
    bAllowCheats = 0;
    bInGameHelp = 1;
    bSwapMouseButtons = 0;
    memset(gameKeyword, 0, sizeof gameKeyword);
    bNetworkConfigured = 0;
    memset(matchServerAddress, 0, sizeof matchServerAddress);
    matchServerAddress[0] = 2;
    internetConnection = 0;
    maxPlayers = 2;
    searchRange = 2;
    reserved748 = 0;
    countryIndex = 0;
    location[0] = 0.0f;
    location[1] = 0.0f;
    location[2] = -1.0f;
    memcpy(keys, kDefaultKeys, sizeof keys);
    chatKey = DIK_T;
    bNoProfile = 1;
}

void HighScoreFile::resetScores() {
    for (int32_t i = 0; i < SCORE_COUNT; ++i) scores[i] = defaultEntry(i);
}

bool HighScoreFile::load() {
    int error = 0;
    const UString folder = settingsFolder(&error);
    // Read into a local copy, so a load that fails partway cannot disturb the defaults already in
    // place.
    HighScoreRecord loaded;
    const bool bLoaded = error == 0 && SealedFiles::load(folder, fileName(), kSuffix, &loaded,
                                                         int32_t(sizeof loaded));
    if (bLoaded) {
        memcpy(static_cast<HighScoreRecord*>(this), &loaded, sizeof loaded);
        checkFields();
    } else if (error == 0) {
        // Done only when the folder is known. The file has to leave its name now, because the next
        // save writes to that same name.
        SealedFiles::setAside(folder, fileName());
    }
    if (installationId == 0) installationId = Global::randomBits();
    return bLoaded;
}

// An unusable folder counts as a failed write and gives the same log line.
bool HighScoreFile::save() const {
    int error = 0;
    const UString folder = settingsFolder(&error);
    if (error == 0 &&
        SealedFiles::save(folder, fileName(), kSuffix, static_cast<const HighScoreRecord*>(this),
                          int32_t(sizeof(HighScoreRecord))))
        return true;
    logComponent("HighScoreFile::save", "Could not write the settings file " + fileName() + ".");
    return false;
}

void HighScoreFile::checkFields() {
    terminate(gameName, sizeof gameName);
    terminate(version, sizeof version);
    // The two letters stand or fall together: "D7" becomes "--", not "D-".
    if (!isLetter(countryCode[0]) || !isLetter(countryCode[1])) {
        countryCode[0] = '-';
        countryCode[1] = '-';
    }
    // A bad wave takes the value of the default row at the same place, so row 3 falls back to 7.
    for (int32_t i = 0; i < SCORE_COUNT; ++i) {
        HighScoreEntry& entry = scores[i];
        terminate(entry.name, sizeof entry.name);
        // 121 is a won campaign.
        checkRange(entry.wave, 0, 121, 10 - i);
        checkRange(entry.difficulty, 0, 2, 0);
    }
    checkRange(detail, 0, 1, 1);
    checkRange(videoMode, 0, 3, 2);
    checkRange(maxFps, MIN_MAX_FPS, MAX_MAX_FPS, DEFAULT_MAX_FPS);
    checkFlag(bFullscreen, 1);
    checkFlag(bBilinearFilter, 1);
    checkFlag(bVSync, 0);
    checkFlag(bShowFps, 0);
    checkRange(audioQuality, 0, 2, 1);
    checkRange(soundVolume, 0, MAX_VOLUME, MAX_VOLUME);
    checkRange(musicVolume, 0, MAX_VOLUME, 15);
    checkFlag(bInGameMusic, 1);
    checkFlag(bAllowCheats, 0);
    checkFlag(bInGameHelp, 1);
    checkFlag(bSwapMouseButtons, 0);
    terminate(gameKeyword, sizeof gameKeyword);
    checkFlag(bNetworkConfigured, 0);
    const uint8_t* address = matchServerAddress;
    // The family is stored low byte first, so 2 reads as the bytes 2, 0. Bytes 2 to 7, the port
    // and address, may hold anything; a wrong family or padding byte resets all 16.
    bool bAddressOk = address[0] == 2 && address[1] == 0;
    for (int i = 8; i < 16; ++i) bAddressOk = bAddressOk && address[i] == 0;
    if (!bAddressOk) {
        memset(matchServerAddress, 0, sizeof matchServerAddress);
        matchServerAddress[0] = 2;
    }
    checkRange(internetConnection, 0, 3, 0);
    checkRange(maxPlayers, 1, 4, 2);
    checkRange(searchRange, 0, 2, 2);
    if (countryIndex < 0) countryIndex = 0;
    const float x = location[0], y = location[1], z = location[2];
    const float length = std::sqrt(x * x + y * y + z * z);
    // The isfinite test is needed for NaN, which would pass the second comparison because every
    // ordered comparison with it is false. A length of 1.005 is accepted, one of 0.98 resets the
    // vector.
    if (!std::isfinite(length) || std::fabs(length - 1.0f) > 0.01f) {
        location[0] = 0.0f;
        location[1] = 0.0f;
        location[2] = -1.0f;
    }
    for (int32_t i = 0; i < ACTION_COUNT * PLAYER_COUNT; ++i)
        checkRange(keys[i], 0, KEY_INDEX_COUNT - 1, kDefaultKeys[i]);
    checkRange(chatKey, 0, KEY_INDEX_COUNT - 1, DIK_T);
    checkFlag(bNoProfile, 1);
}

// Finds the first row that the score strictly beats. Against the default table 95000 gives 1,
// 90000 ties with row 1 and gives 2, and 10000 gives -1.
int32_t HighScoreFile::getRankForScore(int32_t score) const {
    for (int32_t i = 0; i < SCORE_COUNT; ++i)
        if (score > scores[i].score) return i;
    return -1;
}

int32_t HighScoreFile::addHighScore(const UString& name, int32_t score, int32_t wave,
                                    int32_t difficulty, bool bSeal) {
    const int32_t rank = getRankForScore(score);
    if (rank < 0) return -1;
    // Moves the rows from rank down by one and drops the last; the ranges overlap, hence memmove.
    // Rank 1 moves eight rows, rank 9 moves none.
    memmove(&scores[rank + 1], &scores[rank],
            sizeof(HighScoreEntry) * size_t(SCORE_COUNT - 1 - rank));
    HighScoreEntry& entry = scores[rank];
    // The digest covers the seal's own bytes, so they must be zero while it is computed; anyone
    // checking a row has to zero them in a copy first.
    memset(entry.seal, 0, sizeof entry.seal);
    setText(entry.name, sizeof entry.name, name.c_str());
    entry.score = score;
    entry.wave = wave;
    entry.difficulty = difficulty;
    entry.time = int64_t(::time(nullptr));
    if (bSeal) {
        Digest16 digest;
        // Runs after the other fields are set, since a later change to any byte of the row would
        // no longer match the seal.
        computeKeyedDigest(digest, SecretSettings::recordKey(), &entry, int32_t(sizeof entry));
        memcpy(entry.seal, digest.bytes, sizeof entry.seal);
    } else {
        entry.seal[0] = 1;
    }
    return rank;
}

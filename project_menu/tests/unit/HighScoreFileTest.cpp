/*
 * Checks that the score table and the options survive from one run to the next in a sealed file,
 * and that new scores are ranked correctly. Building a HighScoreFile loads the file or falls back
 * to defaults, and destroying one saves it, so a block scope stands for one run of the program.
 * Most tests seal a record with writeRecord first and then build an object to see what it accepts.
 * changedRecord supplies values that differ from the defaults, which lets a kept field be told
 * from a reset one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SecretSettings.h"
#include "files/Digest16.h"
#include "files/SealedFiles.h"
#include "input/KeyIndex.h"
#include "shell/HighScoreFile.h"
#include "support/DamagedCopies.h"
#include "support/EngineScope.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchFolder.h"

namespace {

const char* const kFileName = "ZRKXmasdemo.hst";

// Copies the whole object representation, reserved bytes included, so two records compare equal
// only when they would be stored identically. Passing a HighScoreFile binds to its HighScoreRecord
// base, so whatever the derived class adds stays out of the comparison.
std::vector<uint8_t> recordBytes(const HighScoreRecord& record) {
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + sizeof record);
}

class HighScoreFileTest : public ScratchFolder {
protected:
    UString folder() const { return UString(userDataFolder().string().c_str()); }
    std::filesystem::path filePath() const { return userDataFolder() / kFileName; }

    // Seals a record as the settings file, as an earlier run would have.
    void writeRecord(const HighScoreRecord& record, const char* name = kFileName,
                     const char* suffix = "3.60") {
        // The folder has to exist before the seal is written; creating it again when it is already
        // there is not an error.
        std::filesystem::create_directories(userDataFolder());
        // The name and the suffix go into the seal, so both must match what the reader expects. A
        // failed ASSERT in this helper returns from the helper alone, and the calling test runs
        // on.
        ASSERT_TRUE(SealedFiles::save(folder(), name, suffix, &record, int32_t(sizeof record)));
    }

    // A record holding the defaults with some options changed from them.
    // No file is left behind.
    HighScoreRecord changedRecord() const {
        // Declared outside the block because it has to outlive the HighScoreFile it is copied
        // from.
        HighScoreRecord record;
        {
            HighScoreFile file;
            file.videoMode = 0;
            file.maxFps = 60;
            file.soundVolume = 3;
            file.bFullscreen = 0;
            file.key(1, ACTION_FIRE) = DIK_T;
            strcpy(file.gameKeyword, "friends");
            // The default scores fall from 100000 to 10000 in steps of 10000, so 55555 lands
            // between 60000 at index 4 and 50000 at index 5. Other tests rely on finding it at
            // index 5.
            file.addHighScore("Ann", 55555, 7, 2, true);
            // The cast selects the base part, which is the stored record, and leaves the rest of
            // the object behind.
            memcpy(&record, static_cast<HighScoreRecord*>(&file), sizeof record);
        }
        // Must come after the block, because the object's destructor writes the file as the block
        // ends.
        std::filesystem::remove(filePath());
        return record;
    }

    EngineScope engine;
};

TEST_F(HighScoreFileTest, AFreshStartHoldsTheDefaults) {
    HighScoreFile file;
    EXPECT_STREQ(file.gameName, "ZRKXmasdemo");
    EXPECT_STREQ(file.version, "3.60");
    EXPECT_EQ(std::string(file.countryCode, 2), "--");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(file.scores[i].score, 100000 - 10000 * i);
        EXPECT_EQ(file.scores[i].wave, 10 - i);
        EXPECT_EQ(file.scores[i].difficulty, 0);
        EXPECT_STREQ(file.scores[i].name, "");
        // Entries are 56 bytes apart in the record, so this looks at the same raw byte of each of
        // the ten entries.
        EXPECT_EQ(recordBytes(file)[88 + 56 * i], 0);
    }
    EXPECT_EQ(file.detail, 1);
    EXPECT_EQ(file.videoMode, 2);
    EXPECT_EQ(file.maxFps, 100);
    EXPECT_EQ(file.audioQuality, 1);
    EXPECT_EQ(file.soundVolume, 24);
    EXPECT_EQ(file.musicVolume, 15);
    EXPECT_EQ(file.maxPlayers, 2);
    EXPECT_EQ(file.searchRange, 2);
    EXPECT_EQ(file.location[2], -1.0f);
    EXPECT_EQ(file.chatKey, DIK_T);
    const int32_t keys[] = {DIK_LEFT, DIK_A, DIK_RIGHT, DIK_D,      DIK_UP,     DIK_W,
                            DIK_DOWN, DIK_X, DIK_SPACE, DIK_LSHIFT, DIK_RETURN, DIK_LCONTROL};
    const std::vector<uint8_t> bytes = recordBytes(file);
    for (int i = 0; i < 12; ++i) {
        int32_t stored;
        // The key table is checked at its byte position, 768 to 815, rather than through key(), so
        // a change in the record's layout fails here even if the accessor still agrees with
        // itself. memcpy avoids reading an int32_t from a byte buffer through a cast pointer.
        memcpy(&stored, bytes.data() + 768 + 4 * i, 4);
        EXPECT_EQ(stored, keys[i]) << i;
    }
    EXPECT_EQ(bytes[720], 2);
    EXPECT_EQ(bytes[836], 1);
    EXPECT_NE(file.installationId, 0u);
}

TEST_F(HighScoreFileTest, TheRecordComesBackByteForByte) {
    const HighScoreRecord record = changedRecord();
    writeRecord(record);
    HighScoreFile file;
    // Equality covers the installation id and the entry seals too, so loading a valid file must
    // neither redraw nor recompute anything.
    EXPECT_EQ(recordBytes(file), recordBytes(record));

    // And what a save writes is the record itself, sealed under its name.
    file.musicVolume = 7;
    ASSERT_TRUE(file.save());
    HighScoreRecord stored;
    // Reads through SealedFiles instead of a second HighScoreFile, so corrections made while
    // loading cannot hide a difference in what was written.
    ASSERT_TRUE(SealedFiles::load(folder(), kFileName, "3.60", &stored, int32_t(sizeof stored)));
    EXPECT_EQ(recordBytes(stored), recordBytes(file));
}

TEST_F(HighScoreFileTest, TheInstallationIdIsDrawnOnceAndKept) {
    uint32_t first;
    {
        HighScoreFile file;
        // The id reaches the disk when this object is destroyed at the end of the block; the
        // second object then has to read it instead of drawing a new one.
        first = file.installationId;
    }
    HighScoreFile again;
    EXPECT_EQ(again.installationId, first);
}

TEST_F(HighScoreFileTest, AFileWithOneFlippedByteKeepsTheDefaults) {
    writeRecord(changedRecord());
    std::string bytes = readFile(filePath());
    std::vector<std::string> damagedFiles;
    // In the digest, the length, the packed record's start and its end.
    for (size_t at : {size_t(50), size_t(65), size_t(70), bytes.size() - 1}) {
        std::string damaged = bytes;
        // XOR with 1 changes the byte whatever its value was, so the damage is certain.
        damaged[at] = char(damaged[at] ^ 0x01);
        writeFile(filePath(), damaged);
        HighScoreFile file;
        // The constructor has already met the damaged file and kept the defaults. Loading again
        // must fail as well and still leave the defaults alone.
        EXPECT_FALSE(file.load()) << at;
        EXPECT_EQ(file.videoMode, 2) << at;
        EXPECT_EQ(file.scores[0].score, 100000) << at;
        // Removed while the object is alive, so its destructor writes a new file. The copy of the
        // damaged one must therefore have been made before this point, during loading.
        std::filesystem::remove(filePath());
        damagedFiles.push_back(damaged);
    }
    // Each damaged file is kept beside the new one; none replaces another.
    std::vector<std::string> kept;
    for (const auto& copy : damagedCopies(filePath())) kept.push_back(readFile(copy));
    // Both lists are sorted because the copies need not be listed in the order in which the damage
    // was done. Equality also shows that the two failed loads in each round left a single copy.
    std::sort(kept.begin(), kept.end());
    std::sort(damagedFiles.begin(), damagedFiles.end());
    EXPECT_EQ(kept, damagedFiles);
}

TEST_F(HighScoreFileTest, AFileSealedForAnotherNameOrVersionIsRefused) {
    const HighScoreRecord record = changedRecord();
    writeRecord(record, "ZRKXmasdemo.pro");
    // The bytes stay intact and just the file name changes, so a refusal can come only from the
    // name that was sealed in.
    std::filesystem::rename(userDataFolder() / "ZRKXmasdemo.pro", filePath());
    {
        HighScoreFile file;
        EXPECT_EQ(file.videoMode, 2);
    }
    // Clears the file which the first object saved on destruction, so the next case starts from
    // the record sealed with the other version.
    std::filesystem::remove(filePath());
    writeRecord(record, kFileName, "3.61");
    HighScoreFile file;
    EXPECT_EQ(file.videoMode, 2);
}

// One way to spoil a valid record, with the test that shows how the loader repaired it. isDefault
// receives the loaded HighScoreFile through its record base.
struct BadField {
    const char* what;
    std::function<void(HighScoreRecord&)> spoil;
    std::function<bool(const HighScoreRecord&)> isDefault;
};

// Each case breaks one field of an otherwise good record, usually by one step past its range: 126
// frames is refused while 125 is kept by the edge test below. Text fields are the exception to
// defaulting: an array filled without a terminator is cut to its size less one, so 16 letters
// become 15. Entry defaults go by position: entry 9 gets wave 1, although the inserted score had
// moved wave 2 there.
TEST_F(HighScoreFileTest, FieldsOutOfRangeTakeTheirDefaults) {
    const BadField cases[] = {
        {"video mode", [](auto& r) { r.videoMode = 4; }, [](auto& r) { return r.videoMode == 2; }},
        {"video mode below", [](auto& r) { r.videoMode = -1; },
         [](auto& r) { return r.videoMode == 2; }},
        {"audio quality", [](auto& r) { r.audioQuality = 3; },
         [](auto& r) { return r.audioQuality == 1; }},
        {"max fps low", [](auto& r) { r.maxFps = 24; }, [](auto& r) { return r.maxFps == 100; }},
        {"max fps high", [](auto& r) { r.maxFps = 126; }, [](auto& r) { return r.maxFps == 100; }},
        {"sound volume", [](auto& r) { r.soundVolume = 25; },
         [](auto& r) { return r.soundVolume == 24; }},
        {"music volume", [](auto& r) { r.musicVolume = -1; },
         [](auto& r) { return r.musicVolume == 15; }},
        {"search range", [](auto& r) { r.searchRange = 3; },
         [](auto& r) { return r.searchRange == 2; }},
        {"max players none", [](auto& r) { r.maxPlayers = 0; },
         [](auto& r) { return r.maxPlayers == 2; }},
        {"max players five", [](auto& r) { r.maxPlayers = 5; },
         [](auto& r) { return r.maxPlayers == 2; }},
        {"detail", [](auto& r) { r.detail = 2; }, [](auto& r) { return r.detail == 1; }},
        {"internet connection", [](auto& r) { r.internetConnection = 4; },
         [](auto& r) { return r.internetConnection == 0; }},
        {"entry difficulty", [](auto& r) { r.scores[3].difficulty = 3; },
         [](auto& r) { return r.scores[3].difficulty == 0; }},
        {"entry wave", [](auto& r) { r.scores[3].wave = 122; },
         [](auto& r) { return r.scores[3].wave == 7; }},
        {"entry wave below", [](auto& r) { r.scores[9].wave = -1; },
         [](auto& r) { return r.scores[9].wave == 1; }},
        {"flag", [](auto& r) { r.bFullscreen = 7; }, [](auto& r) { return r.bFullscreen == 1; }},
        {"key", [](auto& r) { r.key(0, ACTION_UP) = KEY_INDEX_COUNT; },
         [](auto& r) { return r.key(0, ACTION_UP) == DIK_UP; }},
        {"chat key", [](auto& r) { r.chatKey = -5; }, [](auto& r) { return r.chatKey == DIK_T; }},
        {"country code", [](auto& r) { memcpy(r.countryCode, "d\n", 2); },
         [](auto& r) { return memcmp(r.countryCode, "--", 2) == 0; }},
        {"location", [](auto& r) { r.location[0] = 5.0f; },
         [](auto& r) { return r.location[0] == 0.0f && r.location[2] == -1.0f; }},
        {"server address", [](auto& r) { r.matchServerAddress[0] = 10; },
         [](auto& r) { return r.matchServerAddress[0] == 2; }},
        {"name", [](auto& r) { memset(r.scores[0].name, 'x', 16); },
         [](auto& r) { return strlen(r.scores[0].name) == 15; }},
        {"keyword", [](auto& r) { memset(r.gameKeyword, 'k', 32); },
         [](auto& r) { return strlen(r.gameKeyword) == 31; }},
        {"version", [](auto& r) { memset(r.version, 'v', 16); },
         [](auto& r) { return strlen(r.version) == 15; }},
    };
    const HighScoreRecord good = changedRecord();
    for (const BadField& c : cases) {
        HighScoreRecord bad = good;
        c.spoil(bad);
        writeRecord(bad);
        HighScoreFile file;
        EXPECT_TRUE(c.isDefault(file)) << c.what;
        // A single bad field must not discard the record. The fire key and the score at index 5
        // both come from changedRecord and differ from the defaults.
        EXPECT_EQ(file.key(1, ACTION_FIRE), DIK_T) << c.what << ": the other fields are kept";
        EXPECT_EQ(file.scores[5].score, 55555) << c.what;
        // The object is still alive here and saves again as the round ends; the next writeRecord
        // then replaces that file.
        std::filesystem::remove(filePath());
    }
}

TEST_F(HighScoreFileTest, InRangeEdgesAndAWonCampaignAreKept) {
    HighScoreRecord record = changedRecord();
    record.maxFps = 125;
    record.maxPlayers = 4;
    record.soundVolume = 0;
    // Wave 121 is accepted while 122 is reset in the range test, so this is the upper edge.
    record.scores[0].wave = 121;
    memcpy(record.countryCode, "DE", 2);
    writeRecord(record);
    HighScoreFile file;
    EXPECT_EQ(recordBytes(file), recordBytes(record));
}

TEST_F(HighScoreFileTest, AFailedWriteKeepsTheOldFileAndReportsIt) {
    writeRecord(changedRecord());
    const std::string before = readFile(filePath());
    HighScoreFile file;
    file.videoMode = 3;
    {
        // Limits files to 16 bytes, too few for the sealed record, so the write fails partway. The
        // inner block lifts the limit before the object's destructor saves.
        FileSizeLimit limit(16);
        EXPECT_FALSE(file.save());
    }
    EXPECT_EQ(readFile(filePath()), before);
    // Puts back the stored mode, because the destructor will save once more, this time without a
    // limit.
    file.videoMode = 0;
}

TEST_F(HighScoreFileTest, ASaveIntoAReadOnlyFolderFails) {
    // Permission bits do not stop the superuser, so the save would succeed and the test would
    // prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    writeRecord(changedRecord());
    const std::string before = readFile(filePath());
    HighScoreFile file;
    file.videoMode = 3;
    // Takes write permission from the folder but not from the file, so a save fails here because
    // it has to create or rename something inside the folder.
    chmod(userDataFolder().c_str(), 0555);
    EXPECT_FALSE(file.save());
    // Restored before the object goes out of scope, since its destructor saves into this folder.
    chmod(userDataFolder().c_str(), 0755);
    EXPECT_EQ(readFile(filePath()), before);
    file.videoMode = 0;
}

TEST_F(HighScoreFileTest, ResettingTheScoresKeepsTheOptions) {
    HighScoreFile file;
    file.videoMode = 1;
    file.key(0, ACTION_LEFT) = DIK_A;
    file.addHighScore("Bo", 999999, 50, 1, false);
    file.resetScores();
    EXPECT_EQ(file.scores[0].score, 100000);
    EXPECT_STREQ(file.scores[0].name, "");
    EXPECT_EQ(file.videoMode, 1);
    EXPECT_EQ(file.key(0, ACTION_LEFT), DIK_A);
}

struct Placement {
    int32_t score;
    int32_t rank;
};

// A score ranks below entries equal to it, so 100000 gets rank 1 and 100001 gets rank 0. The
// lowest default is 10000, so an equal score has no place left and gets -1. Asking for the rank
// and adding the score must agree in each case.
TEST_F(HighScoreFileTest, ScoresArePlacedBelowEqualOnes) {
    const Placement cases[] = {
        {10000, -1},                                        // equal to the lowest
        {9999, -1},  {-5, -1},    {10001, 9},  {70000, 4},  // equal to entry 3
        {70001, 3},  {100000, 1}, {100001, 0},
    };
    for (const Placement& c : cases) {
        HighScoreFile file;
        // The previous case's table was saved when its file went.
        file.resetScores();
        const std::vector<uint8_t> before = recordBytes(file);
        // Asked before the score is added, because adding it changes the table the rank is
        // computed from.
        EXPECT_EQ(file.getRankForScore(c.score), c.rank) << c.score;
        EXPECT_EQ(recordBytes(file), before) << "asking changes nothing";
        EXPECT_EQ(file.addHighScore("Cy", c.score, 5, 1, false), c.rank) << c.score;
        if (c.rank < 0) {
            EXPECT_EQ(recordBytes(file), before) << c.score;
            continue;
        }
        for (int i = 0; i < 10; ++i) {
            // Entries below the new one have moved down by one. With 70001 at rank 3, index 4
            // holds default 3 (70000) and index 9 holds default 8 (20000); default 9 has dropped
            // out.
            const int32_t defaultIndex = i < c.rank ? i : i - 1;
            if (i == c.rank) {
                EXPECT_EQ(file.scores[i].score, c.score);
                EXPECT_STREQ(file.scores[i].name, "Cy");
                EXPECT_EQ(file.scores[i].wave, 5);
                EXPECT_EQ(file.scores[i].difficulty, 1);
            } else {
                EXPECT_EQ(file.scores[i].score, 100000 - 10000 * defaultIndex)
                    << c.score << " " << i;
                EXPECT_EQ(file.scores[i].wave, 10 - defaultIndex);
            }
        }
    }
}

TEST_F(HighScoreFileTest, TiesGoBelowEarlierEntries) {
    HighScoreFile file;
    EXPECT_EQ(file.addHighScore("First", 70000, 1, 0, false), 4);
    EXPECT_EQ(file.addHighScore("Second", 70000, 1, 0, false), 5);
    EXPECT_STREQ(file.scores[4].name, "First");
    EXPECT_STREQ(file.scores[5].name, "Second");
    // Two insertions pushed out 10000 and 20000, which leaves 30000 last.
    EXPECT_EQ(file.scores[9].score, 30000);
}

TEST_F(HighScoreFileTest, SealsCoverTheWholeEntry) {
    HighScoreFile file;
    const UString longName("abcdefghijklmnopqrstuvwxyz");
    ASSERT_EQ(file.addHighScore(longName, 200000, 121, 2, true), 0);
    // The 26 letters are cut to 15, leaving the last byte of the field for the terminator.
    EXPECT_STREQ(file.scores[0].name, "abcdefghijklmno");
    HighScoreEntry unsealed = file.scores[0];
    // The seal lies inside the entry it covers, so it is computed with its own bytes zeroed. A
    // recomputation has to clear them first or the digests differ.
    memset(unsealed.seal, 0, sizeof unsealed.seal);
    Digest16 expected;
    computeKeyedDigest(expected, SecretSettings::recordKey(), &unsealed, int32_t(sizeof unsealed));
    EXPECT_EQ(memcmp(file.scores[0].seal, expected.bytes, 16), 0);
    // Flips one bit in the reserved bytes and expects another digest, which shows that the length
    // passed reaches past the visible fields.
    unsealed.reserved44[0] ^= 1;
    Digest16 changed;
    computeKeyedDigest(changed, SecretSettings::recordKey(), &unsealed, int32_t(sizeof unsealed));
    EXPECT_FALSE(Digest16::equals(changed, expected)) << "the reserved bytes are covered";

    ASSERT_EQ(file.addHighScore("Plain", 150000, 3, 0, false), 1);
    // An entry added with false as the last argument gets no digest, but this fixed mark: a 1
    // followed by fifteen zeros.
    const uint8_t plainSeal[16] = {1};
    EXPECT_EQ(memcmp(file.scores[1].seal, plainSeal, 16), 0);
}

}  // namespace

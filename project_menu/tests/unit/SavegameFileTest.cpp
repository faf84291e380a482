/*
 * Checks that a saved game is written, found again and refused when its bytes have changed. A
 * Profile names the file from slot and id, keeps a flag per slot, and gives out a packet only if
 * the flag is set and the file's digest matches. The fixture keeps a store with one profile, Ann,
 * in a scratch folder. Expected file contents are built here by hand, so the layout on disk is
 * checked as well as the round trip.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/GameInfo.h"
#include "core/Packet.h"
#include "core/SecretSettings.h"
#include "files/Digest16.h"
#include "shell/Profile.h"
#include "shell/ProfileData.h"
#include "shell/SavegameFile.h"
#include "support/EngineScope.h"
#include "support/FatalReport.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchFolder.h"

namespace {

// The file as the program writes it: digest, then the packet bytes.
std::string sealedBytes(const std::string& content) {
    // The digest covers the content only, not itself, and depends on the key as well as the bytes.
    Digest16 digest;
    computeKeyedDigest(digest, SecretSettings::recordKey(), content.data(),
                       int32_t(content.size()));
    // The length of 16 is given explicitly because a digest may contain zero bytes, which would
    // otherwise end the string early.
    return std::string(reinterpret_cast<const char*>(digest.bytes), 16) + content;
}

class SavegameFileTest : public ScratchFolder {
protected:
    void SetUp() override {
        // The folder has to be ready before the store is built, since the store looks for its file
        // there at once.
        ScratchFolder::SetUp();
        store = std::make_unique<ProfileData>();
        store->add("Ann");
        profile = &store->getCurrent();
    }

    void TearDown() override {
        // The store saves on destruction, so it must go while the scratch folder is still in
        // place.
        store.reset();
        ScratchFolder::TearDown();
    }

    static std::unique_ptr<Packet> packetOf(const std::string& bytes) {
        auto packet = std::make_unique<Packet>(0, 256);
        // doBytes takes a pointer to writable bytes, so it is given a copy rather than the
        // caller's constant string.
        std::string copy = bytes;
        packet->doBytes(copy.data(), int(copy.size()));
        return packet;
    }

    static std::string contentOf(const Packet& packet) {
        return std::string(reinterpret_cast<const char*>(packet.data()),
                           size_t(packet.getLength()));
    }

    std::string wavePath() const { return profile->getSavegameFile(Profile::SAVE_WAVE).c_str(); }

    EngineScope engine;
    std::unique_ptr<ProfileData> store;
    // Points into the store and owns nothing; it is no longer valid once TearDown has reset the
    // store.
    Profile* profile = nullptr;
};

TEST_F(SavegameFileTest, NamesCarryTheSlotAndTheProfileId) {
    const std::string base = std::string(ProfileData::filePath().c_str());
    EXPECT_EQ(base, (userDataFolder() / (std::string(GAME_NAME) + ".pro")).string());
    // The id is written as eight lower-case hex digits with leading zeros, so 255 gives 000000ff.
    // The letter before it tells the slots apart: W for 0, P for 1.
    profile->id = 255;
    EXPECT_EQ(std::string(profile->getSavegameFile(0).c_str()), base + ".W000000ff");
    EXPECT_EQ(std::string(profile->getSavegameFile(1).c_str()), base + ".P000000ff");
    profile->id = 0xDEADBEEF;
    EXPECT_EQ(std::string(profile->getSavegameFile(1).c_str()), base + ".Pdeadbeef");
}

TEST_F(SavegameFileTest, AnyOtherSlotIsAFault) {
    EXPECT_FATAL(profile->getSavegameFile(2), "Should not be here\\.");
}

TEST_F(SavegameFileTest, WrittenGameReadsBackAndSetsOnlyItsFlag) {
    auto packet = packetOf("wave 7 state");
    ASSERT_TRUE(profile->writeSavegame(Profile::SAVE_WAVE, *packet));
    EXPECT_EQ(profile->savedGame[Profile::SAVE_WAVE], 1);
    EXPECT_EQ(profile->savedGame[Profile::SAVE_PLANET], 0);
    EXPECT_EQ(readFile(wavePath()), sealedBytes("wave 7 state"));

    std::unique_ptr<Packet> loaded = profile->loadSavegamePacket(Profile::SAVE_WAVE);
    ASSERT_TRUE(loaded);
    // The packet comes back in reading mode at position 0, so the caller can read the state from
    // its start.
    EXPECT_TRUE(loaded->isReading());
    EXPECT_EQ(loaded->position(), 0);
    EXPECT_EQ(contentOf(*loaded), "wave 7 state");
    EXPECT_FALSE(profile->loadSavegamePacket(Profile::SAVE_PLANET));

    profile->clearSavedGameFlag();
    EXPECT_FALSE(profile->hasSavedGame());
    EXPECT_FALSE(profile->loadSavegamePacket(Profile::SAVE_WAVE));
}

// hasSavedGame() goes by the flag alone, so a true answer does not promise that a packet can be
// loaded.
TEST_F(SavegameFileTest, SetFlagWithoutAFileGivesNothing) {
    profile->savedGame[Profile::SAVE_PLANET] = 1;
    EXPECT_TRUE(profile->hasSavedGame());
    EXPECT_FALSE(profile->loadSavegamePacket(Profile::SAVE_PLANET));
}

struct FileCase {
    const char* label;
    std::string bytes;
    bool bValid;
};

class SavegameContentTest : public SavegameFileTest,
                            public ::testing::WithParamInterface<FileCase> {};

TEST_P(SavegameContentTest, OnlyAnIntactFileGivesAPacket) {
    const FileCase& c = GetParam();
    writeFile(wavePath(), c.bytes);
    // Without the flag the profile would refuse at once, and its load at the end would not test
    // the file.
    profile->savedGame[Profile::SAVE_WAVE] = 1;
    std::unique_ptr<Packet> packet = SavegameFile::load(wavePath().c_str());
    EXPECT_EQ(bool(packet), c.bValid);
    if (packet) {
        // Skips the 16 digest bytes. Only files accepted as valid get here, so the string is long
        // enough.
        EXPECT_EQ(contentOf(*packet), c.bytes.substr(16));
    }
    EXPECT_EQ(bool(profile->loadSavegamePacket(Profile::SAVE_WAVE)), c.bValid);
}

// Works on its own copy, so the shared constant stays intact for the other cases.
std::string flipped(std::string bytes, size_t offset) {
    bytes[offset] = char(bytes[offset] ^ 0x80);
    return bytes;
}

// Both strings are built during static initialisation, before a fixture exists, so sealedBytes()
// must work without an EngineScope.
const std::string EMPTY_GAME = sealedBytes("");
const std::string STATE_GAME = sealedBytes("state");

// A game without content is 16 bytes long, the shortest file accepted; 15 bytes are too few.
// Offset 18 is the third byte of the packet, offset 3 lies in the digest, and the appended x is
// content that the digest of no bytes does not match.
INSTANTIATE_TEST_SUITE_P(
    Files, SavegameContentTest,
    ::testing::Values(FileCase{"digest of no bytes", EMPTY_GAME, true},
                      FileCase{"one byte short", EMPTY_GAME.substr(0, 15), false},
                      FileCase{"empty", "", false}, FileCase{"intact", STATE_GAME, true},
                      FileCase{"packet byte changed", flipped(STATE_GAME, 18), false},
                      FileCase{"digest byte changed", flipped(STATE_GAME, 3), false},
                      FileCase{"bytes appended", EMPTY_GAME + "x", false}));

TEST_F(SavegameFileTest, FailedWriteKeepsTheOldFileAndTheFlag) {
    auto first = packetOf("first");
    ASSERT_TRUE(profile->writeSavegame(Profile::SAVE_PLANET, *first));
    // Cleared by hand after the good write, so that a failed write that sets the flag would be
    // noticed.
    profile->savedGame[Profile::SAVE_PLANET] = 0;
    auto second = packetOf(std::string(200, 's'));
    {
        // The first file took 16 + 5 = 21 bytes; the second needs 16 + 200 = 216 and runs into the
        // limit.
        FileSizeLimit limit(64);
        EXPECT_FALSE(profile->writeSavegame(Profile::SAVE_PLANET, *second));
    }
    EXPECT_EQ(profile->savedGame[Profile::SAVE_PLANET], 0);
    EXPECT_EQ(readFile(profile->getSavegameFile(Profile::SAVE_PLANET).c_str()),
              sealedBytes("first"));
}

TEST_F(SavegameFileTest, ProfilesNeverShareSavedGames) {
    store->add("Bob");
    auto packet = packetOf("Ann's game");
    ASSERT_TRUE(store->get(0).writeSavegame(Profile::SAVE_WAVE, *packet));
    // Bob's flag alone must not lead to Ann's file: his id gives another file name, and nothing
    // has been written there.
    store->get(1).savedGame[Profile::SAVE_WAVE] = 1;
    EXPECT_FALSE(store->get(1).loadSavegamePacket(Profile::SAVE_WAVE));
    EXPECT_TRUE(store->get(0).loadSavegamePacket(Profile::SAVE_WAVE));
}

}  // namespace

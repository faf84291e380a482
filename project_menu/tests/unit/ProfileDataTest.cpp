/*
 * Checks that the profile store survives its trip through the sealed file on disk, and that career
 * totals merge without losing points. A ProfileData loads the file when it is built and saves it
 * when it is destroyed, so the scopes in these tests decide when the disk is read and written.
 * Tests that need a damaged or foreign file put it in the scratch user folder first and build the
 * store afterwards. Whole records are compared byte by byte, so a stray value in a free slot
 * counts as a failure too. The merge tests at the end work on CareerStats alone and need no file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/GameInfo.h"
#include "files/SealedData.h"
#include "files/SealedFiles.h"
#include "shell/CareerStats.h"
#include "shell/ProfileData.h"
#include "support/DamagedCopies.h"
#include "support/EngineScope.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchFolder.h"

namespace {

// Serves both as the name on disk and as the name part of the sealing key, so a file sealed under
// another name is refused even when it lies at the right path.
const std::string PROFILE_FILE = std::string(GAME_NAME) + ".pro";

class ProfileDataTest : public ScratchFolder {
protected:
    std::filesystem::path profilePath() const { return userDataFolder() / PROFILE_FILE; }

    // A store of three profiles with a career and unlockables, saved.
    static void saveThreeProfiles() {
        // The ASSERT below leaves only this helper when it fails; the calling test goes on.
        ProfileData store;
        for (const char* name : {"Ann", "Bob", "Cyd"}) store.add(name);
        Profile& bob = store.get(1);
        bob.career.score.set(123456789);
        bob.career.time = 99.5;
        bob.medals[12].set(4);
        bob.earned[3] = 1;
        bob.switches[3] = 1;
        bob.difficulty = 2;
        bob.savedGame[Profile::SAVE_PLANET] = 1;
        bob.lives = 3;
        // Adding a profile makes it the current one, so Cyd at index 2 is current until this call.
        // Index 1 differs from that and from the default 0.
        store.setCurrent(1);
        ASSERT_TRUE(store.saveProfiles());
    }

    // The record as a fresh store holds it: every slot free.
    static std::vector<uint8_t> emptyRecord() {
        ProfileData::Record record;
        // Clears the padding as well as the fields, since the result is compared byte by byte.
        // NO_RANK is then the one value set apart from the zeros.
        memset(static_cast<void*>(&record), 0, sizeof record);
        record.latestRank = ProfileData::NO_RANK;
        return bytesOf(record);
    }

    // Returns a copy, so the bytes can still be compared after the store they came from is gone.
    static std::vector<uint8_t> bytesOf(const ProfileData::Record& record) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        return std::vector<uint8_t>(bytes, bytes + sizeof record);
    }

    // Seals a record to the profile file's place, as another program would.
    void sealRecord(const void* record, int32_t length, const UString& name,
                    const UString& suffix) const {
        // Needed because a test may seal a file before any store has written to the folder; it
        // does nothing when the folder exists.
        std::filesystem::create_directories(userDataFolder());
        SealedData sealed;
        // Length, name and suffix come from the caller, so a file can be sealed correctly in
        // itself and still not be what the store expects. Only the path is fixed.
        ASSERT_TRUE(sealed.seal(record, length, SealedFiles::key(name, suffix)));
        ASSERT_TRUE(sealed.save(profilePath().c_str()));
    }

    // A member of the derived class, so it is built after the ScratchFolder base and destroyed
    // before it.
    EngineScope engine;
};

TEST_F(ProfileDataTest, RoundTripKeepsEveryByte) {
    saveThreeProfiles();
    auto first = std::make_unique<ProfileData>();
    const std::vector<uint8_t> loaded = bytesOf(first->record());
    EXPECT_EQ(first->count(), 3);
    EXPECT_EQ(first->current(), 1);
    EXPECT_EQ(first->get(1).career.score.get(), 123456789);
    EXPECT_EQ(first->get(1).medals[12].get(), 4);
    EXPECT_EQ(first->get(1).savedGame[Profile::SAVE_PLANET], 1);
    // Destruction writes the loaded record out again. The checks below therefore see a file
    // written from loaded data, not the one the helper saved.
    first.reset();

    ProfileData second;
    EXPECT_EQ(bytesOf(second.record()), loaded);
    auto sealed = std::make_unique<ProfileData::Record>();
    // Reads the file without going through ProfileData, so a correction made by the store while
    // loading can't hide a difference on disk.
    ASSERT_TRUE(SealedFiles::load(userDataFolder().c_str(), PROFILE_FILE.c_str(), "3.60",
                                  sealed.get(), sizeof *sealed));
    EXPECT_EQ(bytesOf(*sealed), loaded);
}

TEST_F(ProfileDataTest, IdsSurviveTheRoundTrip) {
    uint32_t ids[2];
    {
        // No explicit save here: the end of this scope destroys the store, which writes the file
        // that the next store reads.
        ProfileData store;
        store.add("Ann");
        store.add("Bob");
        ids[0] = store.get(0).id;
        ids[1] = store.get(1).id;
    }
    ProfileData store;
    EXPECT_EQ(store.get(0).id, ids[0]);
    EXPECT_EQ(store.get(1).id, ids[1]);
    // The file name follows from slot and id alone: asking twice gives the same name, while two
    // ids give two names for the same slot.
    EXPECT_EQ(store.get(0).getSavegameFile(0), store.get(0).getSavegameFile(0));
    EXPECT_NE(store.get(0).getSavegameFile(0), store.get(1).getSavegameFile(0));
}

// A flipped byte in the digest, the length or the packed record.
class ProfileFlippedByteTest : public ProfileDataTest, public ::testing::WithParamInterface<int> {};

// The store starts empty, and the damaged file stays beside the new one,
// byte for byte, after the empty store has been saved over it; an earlier
// damaged copy stays too.
TEST_P(ProfileFlippedByteTest, KeepsTheDefaultsAndSetsTheFileAside) {
    saveThreeProfiles();
    std::string bytes = readFile(profilePath());
    // A negative parameter counts back from the end: in a file of 500 bytes, -1 becomes offset
    // 499.
    const int offset = GetParam() < 0 ? int(bytes.size()) + GetParam() : GetParam();
    // Flipping one bit with XOR changes the byte whatever its value was, which writing a fixed
    // value would not ensure.
    bytes[size_t(offset)] = char(bytes[size_t(offset)] ^ 0x01);
    writeFile(profilePath(), bytes);
    // The name has the form of a set-aside copy, so damagedCopies() lists it and the test can tell
    // whether the new copy replaces it.
    const std::filesystem::path olderCopy = profilePath().string() + ".damaged.20000101-000000";
    writeFile(olderCopy, "an older damaged copy");

    {
        // Building the store meets the damaged file; leaving the scope saves the empty store in
        // its place.
        ProfileData store;
        EXPECT_EQ(store.count(), 0);
        EXPECT_EQ(bytesOf(store.record()), emptyRecord());
    }
    // This store reads the sound file just saved, so it must not set anything aside. A third copy
    // in the list below would show that it did.
    ProfileData reloaded;
    EXPECT_EQ(bytesOf(reloaded.record()), emptyRecord());
    const std::vector<std::filesystem::path> copies = damagedCopies(profilePath());
    // Stops the test here if a copy is missing, as the lines below index the list.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0], olderCopy);
    EXPECT_EQ(readFile(olderCopy), "an older damaged copy");
    EXPECT_EQ(readFile(copies[1]), bytes);
}

// The store is built before any profile file has been written, and its destruction then creates
// the first one. Neither step may leave a damaged copy behind.
TEST_F(ProfileDataTest, AMissingFileIsNotSetAside) {
    { ProfileData store; }
    EXPECT_TRUE(damagedCopies(profilePath()).empty());
}

// The offsets count from the front except -1, which reaches the last byte however long the packed
// record turns out to be.
INSTANTIATE_TEST_SUITE_P(Offsets, ProfileFlippedByteTest,
                         ::testing::Values(SealedData::DIGEST_OFFSET, SealedData::HEADER_SIZE,
                                           SealedData::HEADER_SIZE + 4, -1));

TEST_F(ProfileDataTest, RefusesFilesSealedOtherwise) {
    auto record = std::make_unique<ProfileData::Record>();
    memset(static_cast<void*>(record.get()), 0, sizeof *record);
    // With a name in slot 0, a file that is wrongly accepted shows up as a record that differs
    // from the empty one.
    strcpy(record->profiles[0].name, "Eve");
    struct Case {
        const char* name;
        const char* suffix;
        int32_t length;
    };
    // Each case departs from the right seal in one respect only: the name, the suffix or the
    // length. A refusal can thus be put down to that single difference.
    const Case cases[] = {
        {"ZRKXmasdemo.hst", "3.60", int32_t(sizeof *record)},
        {PROFILE_FILE.c_str(), "3.59", int32_t(sizeof *record)},
        {PROFILE_FILE.c_str(), "3.60", int32_t(sizeof *record) - 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.suffix + " " + std::to_string(c.length));
        // The store of the previous turn has already saved itself to this path, so the file must
        // be sealed anew in each turn.
        sealRecord(record.get(), c.length, c.name, c.suffix);
        ProfileData store;
        EXPECT_EQ(store.count(), 0);
        EXPECT_EQ(bytesOf(store.record()), emptyRecord());
    }
}

// The seal is right here, so the file is accepted and each bad field is corrected by itself
// instead of the whole record being dropped.
TEST_F(ProfileDataTest, BadFieldsTakeTheirDefaults) {
    auto record = std::make_unique<ProfileData::Record>();
    memset(static_cast<void*>(record.get()), 0, sizeof *record);
    record->latestRank = 40;
    record->current = 12;
    Profile& profile = record->profiles[0];
    // Fills the field to its last byte and leaves no terminator. The load must end the string
    // itself, giving 15 characters.
    memset(profile.name, 'x', sizeof profile.name);
    profile.difficulty = 3;
    // Flags hold 0 or 1; another nonzero value, such as 9 here or 200 below, is expected to load
    // as 1, not as 0.
    profile.earned[2] = 9;
    profile.savedGame[Profile::SAVE_WAVE] = 200;
    profile.career.time = std::numeric_limits<double>::quiet_NaN();
    // Difficulty runs from 0 to 2. The values 3 and -1 lie just outside and become 0, while the 2
    // in the next profile must stay.
    record->profiles[1].difficulty = -1;
    record->profiles[2].difficulty = 2;
    sealRecord(record.get(), sizeof *record, PROFILE_FILE.c_str(), "3.60");

    ProfileData store;
    // Loads the same file again after the constructor has done so, to show that corrected fields
    // still count as a successful load.
    ASSERT_TRUE(store.loadProfiles());
    EXPECT_EQ(store.current(), 0);
    EXPECT_EQ(store.latestRank(), ProfileData::NO_RANK);
    EXPECT_EQ(std::string(store.get(0).name), std::string(15, 'x'));
    EXPECT_EQ(store.get(0).difficulty, 0);
    EXPECT_EQ(store.get(0).earned[2], 1);
    EXPECT_EQ(store.get(0).savedGame[Profile::SAVE_WAVE], 1);
    EXPECT_EQ(store.get(0).career.time, 0.0);
    EXPECT_EQ(store.get(1).difficulty, 0);
    EXPECT_EQ(store.get(2).difficulty, 2);
}

TEST_F(ProfileDataTest, FailedSaveKeepsTheOldFileAndReportsIt) {
    saveThreeProfiles();
    const std::string old = readFile(profilePath());
    // Held by pointer so that the store can be destroyed while the size limit is still in force.
    // Later, its final save would succeed and write Dan to disk.
    auto store = std::make_unique<ProfileData>();
    store->add("Dan");
    {
        FileSizeLimit limit(32);
        EXPECT_FALSE(store->saveProfiles());
        // Destruction saves once more, and fails the same way.
        store.reset();
    }
    EXPECT_EQ(readFile(profilePath()), old);
    // Comes after the byte comparison because this temporary store also saves when it is
    // destroyed.
    EXPECT_EQ(ProfileData().count(), 3);
}

TEST_F(ProfileDataTest, AddTakesTheFirstFreeSlotAndCutsTheName) {
    ProfileData store;
    for (int i = 0; i < ProfileData::SLOT_COUNT; ++i) store.add("p" + std::to_string(i));
    EXPECT_EQ(store.count(), 10);
    EXPECT_EQ(store.current(), 9);
    // With all ten slots taken, the call changes nothing: p9 keeps its place.
    store.add("one too many");
    EXPECT_EQ(store.count(), 10);
    EXPECT_EQ(std::string(store.get(9).name), "p9");

    // The later profiles move down one place, so the free slot is 9 and not 4. The next profile
    // goes there, its name cut to 15 characters.
    store.remove(4);
    store.add("a name far longer than fifteen");
    EXPECT_EQ(store.current(), 9);
    EXPECT_EQ(std::string(store.get(9).name), "a name far long");
}

// Profiles are named A, B, C and so on by index; names lists those left, in order, after the one
// at index removed is gone.
struct RemoveCase {
    int profiles;
    int current;
    int removed;
    std::vector<std::string> names;
    // When the current profile is removed, the index stays if another one moves into its place (1
    // of three) and becomes 0 if it was the last (2 of three).
    int currentAfter;
};

class ProfileRemoveTest : public ProfileDataTest,
                          public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(ProfileRemoveTest, ShiftsDownAndFreesTheLastSlot) {
    const RemoveCase& c = GetParam();
    ProfileData store;
    for (int i = 0; i < c.profiles; ++i) store.add(std::string(1, char('A' + i)));
    store.setCurrent(c.current);
    std::vector<uint32_t> ids;
    // Gathers the ids of the profiles that stay, in order. Removing index 1 of three leaves the
    // ids of 0 and 2, which must then be found in slots 0 and 1.
    for (int i = 0; i < c.profiles; ++i)
        if (i != c.removed) ids.push_back(store.get(i).id);

    store.remove(c.removed);

    std::vector<std::string> names;
    for (int i = 0; i < store.count(); ++i) names.push_back(store.get(i).name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(store.current(), c.currentAfter);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(store.get(int(i)).id, ids[i]);
    // In the cases with ten profiles this slot was in use, so moving the others down is not
    // enough: the last one must be cleared as well.
    const Profile free = store.get(ProfileData::SLOT_COUNT - 1);
    const std::vector<uint8_t> zero(sizeof free, 0);
    EXPECT_EQ(memcmp(&free, zero.data(), zero.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRemoveTest,
    ::testing::Values(RemoveCase{3, 0, 0, {"B", "C"}, 0},  // the current first one
                      RemoveCase{3, 2, 2, {"A", "B"}, 0},  // the current last one
                      RemoveCase{3, 1, 1, {"A", "C"}, 1},  // the current middle one
                      RemoveCase{3, 2, 0, {"B", "C"}, 2},  // another: the index stays
                      RemoveCase{10, 9, 9, {"A", "B", "C", "D", "E", "F", "G", "H", "I"}, 0},
                      RemoveCase{10, 0, 3, {"A", "B", "C", "E", "F", "G", "H", "I", "J"}, 0}));

// Scores are 64 bits wide because the expected total is summed from them: 1000000000 + 2147483647
// would overflow a 32-bit int.
struct MergeCase {
    int64_t score;
    int64_t otherScore;
    int64_t expectedScore;
    int expectedBillions;
};

class CareerMergeTest : public ::testing::TestWithParam<MergeCase> {};

// The billions start at 2 + 1 = 3, and a billion is carried only while the score is above one
// billion. 1000000000 + 1 leaves 1 and carries one, giving 4, while 400000000 + 600000000 stays at
// 1000000000 with 3.
TEST_P(CareerMergeTest, CarriesBillionsExactly) {
    const MergeCase& c = GetParam();
    CareerStats career;
    CareerStats game;
    career.score.set(int(c.score));
    career.scoreBillions.set(2);
    game.score.set(int(c.otherScore));
    game.scoreBillions.set(1);
    career.merge(game);
    EXPECT_EQ(career.score.get(), c.expectedScore);
    EXPECT_EQ(career.scoreBillions.get(), c.expectedBillions);
    // However the sum is split between the two fields, the total must not lose a point.
    EXPECT_EQ(career.totalScore(), 3 * CareerStats::BILLION + c.score + c.otherScore);
}

INSTANTIATE_TEST_SUITE_P(Scores, CareerMergeTest,
                         ::testing::Values(MergeCase{500000000, 600000000, 100000000, 4},
                                           MergeCase{400000000, 600000000, 1000000000, 3},
                                           MergeCase{1000000000, 1, 1, 4},
                                           MergeCase{999999999, 0, 999999999, 3},
                                           MergeCase{1000000000, 2000000000, 1000000000, 5},
                                           MergeCase{1000000000, 2147483647, 147483647, 6}));

// Health adds up to 1500000000 and damage to 1200000000; both are expected at half, 750000000 and
// 600000000. The times have exact binary values, so 12.5 can be compared without a tolerance.
TEST(CareerStatsTest, MergeAddsCountersHalvesHealthAndKeepsTheLargestChain) {
    CareerStats career;
    CareerStats wave;
    career.healthSpawned.set(1000000000);
    career.damageDealt.set(800000000);
    career.largestMultikill.set(9);
    career.time = 10.5;
    career.enemiesKilled.set(5);
    wave.healthSpawned.set(500000000);
    wave.damageDealt.set(400000000);
    wave.largestMultikill.set(4);
    wave.time = 2.0;
    wave.enemiesKilled.set(7);
    wave.missionsFlown.set(1);
    career.merge(wave);
    EXPECT_EQ(career.healthSpawned.get(), 750000000);
    EXPECT_EQ(career.damageDealt.get(), 600000000);
    EXPECT_EQ(career.largestMultikill.get(), 9);
    EXPECT_EQ(career.time, 12.5);
    EXPECT_EQ(career.enemiesKilled.get(), 12);
    EXPECT_EQ(career.missionsFlown.get(), 1);

    CareerStats bigger;
    bigger.largestMultikill.set(11);
    career.merge(bigger);
    EXPECT_EQ(career.largestMultikill.get(), 11);
    // Exactly one billion of health is not halved.
    CareerStats exact;
    // Brings the 750000000 left from the first merge to exactly 1000000000, the largest sum that
    // is kept whole.
    exact.healthSpawned.set(250000000);
    career.merge(exact);
    EXPECT_EQ(career.healthSpawned.get(), 1000000000);
}

}  // namespace

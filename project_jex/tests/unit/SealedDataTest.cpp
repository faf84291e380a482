/*
 * Checks the sealed file format in memory and then through SealedFiles on disk. A sealed file
 * holds 48 bytes of identity, a 16-byte keyed digest, a 4-byte length and the zlib stream; the
 * older form has no length. The helpers build records and sealed bytes, and the tests then alter
 * the key, single bytes, the claimed length, the file name or the expected size and demand a
 * refusal. Failed loads must also leave the caller's buffer as it was, and failed saves the
 * previous file.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/Digest16.h"
#include "files/SealedData.h"
#include "files/SealedFiles.h"
#include "support/FileFixture.h"
#include "support/FileSizeLimit.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRecordSize = 856;
constexpr int32_t kKey = 0x12345678;

std::vector<uint8_t> settingsRecord() {
    std::vector<uint8_t> record(kRecordSize);
    // Mostly zeros, so it packs well. The values wrap at 256: index 260 stores 4.
    for (size_t i = 0; i < record.size(); ++i) record[i] = uint8_t(i % 13 == 0 ? i : 0);
    return record;
}

std::vector<uint8_t> randomRecord() {
    // The fixed seed gives the same bytes on every run. They hardly compress, so the sealed form
    // stays close to the record's size.
    std::mt19937 generator(3);
    std::vector<uint8_t> record(kRecordSize);
    for (uint8_t& byte : record) byte = uint8_t(generator());
    return record;
}

std::vector<uint8_t> sealedBytes(const std::vector<uint8_t>& record, int32_t key) {
    SealedData sealed;
    EXPECT_TRUE(sealed.seal(record.data(), int32_t(record.size()), key));
    return std::vector<uint8_t>(sealed.data(), sealed.data() + sealed.size());
}

bool opens(const std::vector<uint8_t>& bytes, int32_t key) {
    SealedData sealed;
    return sealed.open(bytes.data(), int32_t(bytes.size()), key);
}

// A sealed file of the older form: the zlib stream right after the header,
// digested alone.
std::string olderForm(const std::vector<uint8_t>& record, int32_t key) {
    uLongf packedSize = compressBound(record.size());
    std::vector<uint8_t> packed(packedSize);
    // On entry packedSize is the room available, and on return the length really used; the digest
    // and the append below need the latter.
    EXPECT_EQ(compress(packed.data(), &packedSize, record.data(), record.size()), Z_OK);
    Digest16 digest;
    computeKeyedDigest(digest, key, packed.data(), int32_t(packedSize));
    // The identity is left as zeros, which opening accepts because it doesn't check those 48
    // bytes.
    std::string bytes(48, '\0');
    bytes.append(reinterpret_cast<const char*>(digest.bytes), 16);
    bytes.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    return bytes;
}

TEST(SealedDataTest, RecordRoundTripsUnderItsKeyOnly) {
    for (const std::vector<uint8_t>& record : {settingsRecord(), randomRecord()}) {
        const std::vector<uint8_t> bytes = sealedBytes(record, kKey);
        // Twelve bytes take in the terminating zero after the eleven letters.
        EXPECT_EQ(memcmp(bytes.data(), "ZRKXmasdemo\0", 12), 0);
        EXPECT_EQ(memcmp(bytes.data() + 32, "3.60\0", 5), 0);
        SealedData sealed;
        ASSERT_TRUE(sealed.open(bytes.data(), int32_t(bytes.size()), kKey));
        ASSERT_EQ(sealed.size(), kRecordSize);
        EXPECT_EQ(memcmp(sealed.data(), record.data(), record.size()), 0);
        // Flips each of the 32 key bits in turn; one wrong bit must be enough for a refusal. The
        // shift is unsigned because bit 31 doesn't fit a positive int32_t.
        for (int bit = 0; bit < 32; ++bit)
            EXPECT_FALSE(opens(bytes, int32_t(uint32_t(kKey) ^ (1u << bit)))) << bit;
    }
}

TEST(SealedDataTest, EveryByteAfterTheIdentityIsGuarded) {
    const std::vector<uint8_t> bytes = sealedBytes(settingsRecord(), kKey);
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::vector<uint8_t> changed = bytes;
        changed[at] ^= 0x20;
        // Changes in the 48 identity bytes go unnoticed, while a change in the digest, the length
        // or the stream must make opening fail.
        EXPECT_EQ(opens(changed, kKey), at < 48) << at;
    }
    // No bytes at all, the header and digest with nothing after them, and one byte short of the
    // complete length field that ends at 68.
    for (size_t length : {0, 64, 67}) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
        EXPECT_FALSE(opens(cut, kKey)) << length;
    }
    SealedData empty;
    // An empty record can't be sealed, and the failed call leaves no data to write out.
    EXPECT_FALSE(empty.seal(bytes.data(), 0, kKey));
    EXPECT_EQ(empty.data(), nullptr);
}

TEST(SealedDataTest, ClaimedLengthIsCheckedBeforeAllocating) {
    const std::vector<uint8_t> bytes = sealedBytes(settingsRecord(), kKey);
    std::vector<uint8_t> claim = bytes;
    // A length no stream of this size can inflate to, with a matching digest,
    // as a file sealed by someone who knows the key would carry.
    const uint8_t huge[4] = {0xff, 0xff, 0xff, 0x7f};
    // The length is stored low byte first, so these bytes claim 2147483647.
    memcpy(claim.data() + 64, huge, 4);
    Digest16 digest;
    // Computed after the length is changed, so that the digest matches and the refusal must come
    // from the length check.
    computeKeyedDigest(digest, kKey, claim.data() + 64, int32_t(claim.size() - 64));
    memcpy(claim.data() + 48, digest.bytes, 16);
    EXPECT_FALSE(opens(claim, kKey));

    SealedData sealed;
    // The last argument is the size the caller expects: 88008 refuses this intact 856-byte record,
    // 856 accepts it.
    EXPECT_FALSE(sealed.open(bytes.data(), int32_t(bytes.size()), kKey, 88008));
    EXPECT_TRUE(sealed.open(bytes.data(), int32_t(bytes.size()), kKey, kRecordSize));
}

using SealedFileTest = FileFixture;

TEST_F(SealedFileTest, SaveAndLoadThroughTheDataFolder) {
    const std::vector<uint8_t> record = settingsRecord();
    const UString dir = (root.string() + "/").c_str();
    ASSERT_TRUE(SealedFiles::save(dir, "ZRKXmasdemo.hst", "3.60", record.data(), kRecordSize));

    std::vector<uint8_t> loaded(kRecordSize);
    ASSERT_TRUE(SealedFiles::load(dir, "ZRKXmasdemo.hst", "3.60", loaded.data(), kRecordSize));
    EXPECT_EQ(loaded, record);

    // The key comes from the file's name and the suffix.
    std::vector<uint8_t> untouched(88008, 0xAA);
    EXPECT_FALSE(SealedFiles::load(dir, "ZRKXmasdemo.hst", "3.61", untouched.data(), kRecordSize));
    // The bytes are identical, but the new name yields another key.
    fs::copy_file(root / "ZRKXmasdemo.hst", root / "ZRKXmasdemo.pro");
    EXPECT_FALSE(SealedFiles::load(dir, "ZRKXmasdemo.pro", "3.60", untouched.data(), kRecordSize));
    EXPECT_FALSE(SealedFiles::load(dir, "ZRKXmasdemo.hst", "3.60", untouched.data(), 88008));
    EXPECT_FALSE(SealedFiles::load(dir, "absent", "3.60", untouched.data(), kRecordSize));
    EXPECT_EQ(untouched, std::vector<uint8_t>(88008, 0xAA));

    // A load of zero bytes succeeds without needing the folder, the file or a destination.
    EXPECT_TRUE(SealedFiles::load("no-such-folder", "absent", "3.60", nullptr, 0));
}

TEST_F(SealedFileTest, OlderFormIsStillRead) {
    const std::vector<uint8_t> record = randomRecord();
    const int32_t key = SealedFiles::key("ZRKXmasdemo.pro", "3.60");
    const std::string older = olderForm(record, key);
    writeFile(root / "ZRKXmasdemo.pro", older);

    std::vector<uint8_t> loaded(kRecordSize);
    ASSERT_TRUE(SealedFiles::loadFixed(root.c_str(), "ZRKXmasdemo.pro", "3.60", loaded.data(),
                                       kRecordSize));
    EXPECT_EQ(loaded, record);
    // One byte less than the record holds is refused, not cut short.
    EXPECT_FALSE(SealedFiles::loadFixed(root.c_str(), "ZRKXmasdemo.pro", "3.60", loaded.data(),
                                        kRecordSize - 1));

    std::string changed = older;
    // Offset 100 lies 36 bytes into the stream, which starts at 64 in this form, so the digest no
    // longer matches.
    changed[100] ^= 1;
    writeFile(root / "ZRKXmasdemo.pro", changed);
    std::vector<uint8_t> untouched(kRecordSize, 0xAA);
    EXPECT_FALSE(SealedFiles::loadFixed(root.c_str(), "ZRKXmasdemo.pro", "3.60", untouched.data(),
                                        kRecordSize));
    // Leaves the header and digest with no stream behind them.
    writeFile(root / "ZRKXmasdemo.pro", older.substr(0, 64));
    EXPECT_FALSE(SealedFiles::loadFixed(root.c_str(), "ZRKXmasdemo.pro", "3.60", untouched.data(),
                                        kRecordSize));
    EXPECT_EQ(untouched, std::vector<uint8_t>(kRecordSize, 0xAA));
}

TEST_F(SealedFileTest, FailedSaveKeepsThePreviousFile) {
    const std::vector<uint8_t> record = randomRecord();
    const UString dir = root.c_str();
    ASSERT_TRUE(SealedFiles::save(dir, "ZRKXmasdemo.hst", "3.60", record.data(), kRecordSize));
    const std::string previous = readFile(root / "ZRKXmasdemo.hst");
    std::vector<uint8_t> changed = record;
    // The new record must differ, or a wrongly replaced file could look the same as the previous
    // one.
    changed[0] ^= 1;
    {
        // Far below the size of the sealed random record, so the write fails partway.
        FileSizeLimit limit(200);
        EXPECT_FALSE(
            SealedFiles::save(dir, "ZRKXmasdemo.hst", "3.60", changed.data(), kRecordSize));
    }
    EXPECT_EQ(readFile(root / "ZRKXmasdemo.hst"), previous);
    EXPECT_FALSE(SealedFiles::save("no-such-folder", "x", "3.60", record.data(), kRecordSize));
}

}  // namespace

/*
 * Checks how archives are written, mounted, searched and read, and how damaged ones are refused.
 * Archives are made in two ways: packArchive() goes through the creation mode of FileManager,
 * while archiveBytes() lays out the bytes by hand so that single values can be wrong on purpose.
 * The layout is a header of 8 bytes with version and entry count, a directory of 92 bytes per
 * entry, and the data, so the data of an archive with one entry begins at byte 100. Files lie in
 * the fixture's folder, root, and are opened by names relative to it. Fatal outcomes run in death
 * tests that expect exit code 255 and match the report.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/FileManager.h"
#include "files/FileStream.h"
#include "files/MemoryFile.h"
#include "files/MemoryStream.h"
#include "files/WadWriter.h"
#include "support/FileFixture.h"
#include "support/FileSizeLimit.h"

namespace fs = std::filesystem;

namespace {

// The fixed seed gives the same bytes on every run. Such bytes hardly compress, which makes them
// the counterpart to repeatedText().
std::string randomBytes(size_t length, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = char(generator());
    return bytes;
}

std::string repeatedText(size_t length) {
    std::string text;
    while (text.size() < length) text += "chicken egg, ";
    text.resize(length);
    return text;
}

void putLittle32(std::string& bytes, int32_t value) {
    // Writes the lowest byte first on any machine. The cast to unsigned makes the shift well
    // defined for negative values too: -4 becomes FC FF FF FF.
    for (int i = 0; i < 4; ++i) bytes += char(uint32_t(value) >> (8 * i));
}

// One directory record written by hand, its name stored plain.
struct Record {
    std::string name;
    // Counted from the start of the archive and not from the end of the directory.
    int32_t offset;
    int32_t uncompressedSize;
    int32_t storedSize;
};

// The count is passed apart from the records, so that a header can promise more entries than the
// directory holds.
std::string archiveBytes(int32_t version, int32_t count, const std::vector<Record>& records,
                         const std::string& data) {
    std::string bytes;
    putLittle32(bytes, version);
    putLittle32(bytes, count);
    for (const Record& record : records) {
        std::string field = record.name;
        // Fills the name with zeros to 80 bytes, which with three numbers of 4 bytes makes the 92
        // bytes of a record. A name of exactly 80 bytes is left without a terminating zero, and
        // one of the damaged cases relies on that.
        field.resize(80, '\0');
        bytes += field;
        putLittle32(bytes, record.offset);
        putLittle32(bytes, record.uncompressedSize);
        putLittle32(bytes, record.storedSize);
    }
    return bytes + data;
}

std::string readThrough(FileManager& files, const char* name) {
    int32_t size = -1;
    std::unique_ptr<InputStream> stream = files.open(name, &size);
    std::string bytes(size_t(size), '\0');
    // The size reported by open() must be fully readable. An empty file passes as well, with a
    // read of 0 bytes.
    EXPECT_EQ(stream->read(bytes.data(), size), size);
    return bytes;
}

class FileManagerTest : public FileFixture {
protected:
    // Writes the files to the disk, packs them into the archive through the
    // creation mode and removes the loose copies again.
    void packArchive(const std::string& archive,
                     const std::vector<std::pair<std::string, std::string>>& contents,
                     bool bCompress) {
        // The first argument turns on reading from archives, the second the creation mode; the
        // constructor asserts that the two are not combined.
        FileManager creator(false, true);
        creator.bCompressWad = bCompress;
        creator.useWad(archive.c_str());
        for (const auto& [name, bytes] : contents) {
            fs::create_directories((root / name).parent_path());
            writeFile(root / name, bytes);
            // Opening a file is what enters it into the archive chosen by useWad(); the returned
            // stream is not needed and goes at once.
            creator.open(name.c_str());
        }
        ASSERT_TRUE(creator.saveAllWads());
        // With the loose copies gone, whatever is read later can only come from the archive.
        for (const auto& [name, bytes] : contents) fs::remove(root / name);
    }

    std::vector<WadEntry> directoryOf(const std::string& archive) {
        FileStream file(archive.c_str(), FileStream::MODE_READ);
        std::vector<WadEntry> entries;
        UString error;
        EXPECT_TRUE(FileManager::readWadDirectory(file, file.size, archive.c_str(), entries, error))
            << error.c_str();
        return entries;
    }
};

class ArchiveRoundTrip : public FileManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ArchiveRoundTrip, EveryEntryReadsBackByteForByte) {
    const bool bCompress = GetParam();
    // The four files cover text that shrinks well, bytes that do not shrink, an empty file and a
    // single byte. Brackets, commas and blanks in the names have to survive the directory as well.
    const std::vector<std::pair<std::string, std::string>> contents = {
        {"gfx/chicken (big),1.tga", repeatedText(4000)},
        {"sfx/noise, loud (2).ogg", randomBytes(3000, 7)},
        {"empty.ini", ""},
        {"a.txt", "x"},
    };
    // The search that follows is limited to the header and four records, 8 + 92 * 4 = 376 bytes,
    // because the uncompressed data behind them contains the word "chicken" itself.
    packArchive("test.dat", contents, bCompress);
    // Names are stored scrambled.
    EXPECT_EQ(readFile(root / "test.dat").substr(0, 8 + 92 * 4).find("chicken"), std::string::npos);

    files->useWad("test.dat");
    for (const auto& [name, bytes] : contents) {
        EXPECT_TRUE(files->exists(name.c_str())) << name;
        EXPECT_EQ(readThrough(*files, name.c_str()), bytes) << name;
        // Reading looks the same for raw and compressed entries, so the directory entry has to be
        // consulted to learn how the bytes were stored.
        const WadEntry* entry = files->findWadEntry(name.c_str());
        ASSERT_NE(entry, nullptr);
        // Only a file that shrinks below 95 % is stored compressed.
        const bool bShrinks = bCompress && name.rfind("gfx/", 0) == 0;
        EXPECT_EQ(entry->isCompressed(), bShrinks) << name;
    }
    // MemoryFile is given no manager, yet it finds the file in the mounted archive: the loose copy
    // was removed by packArchive().
    MemoryFile whole("gfx/chicken (big),1.tga");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole.data()), size_t(whole.size())),
              contents[0].second);
}

INSTANTIATE_TEST_SUITE_P(RawAndCompressed, ArchiveRoundTrip, ::testing::Bool());

TEST_F(FileManagerTest, BytesMadeInMemoryAreStoredBesideFilesReadFromTheDisk) {
    writeFile(root / "disk.txt", "from the disk");
    WadWriter writer;
    writer.add("disk.txt", "mixed.dat");
    writer.addBytes("gfx/made.tga", "mixed.dat", {'m', 'a', 'd', 'e'});
    writer.addBytes("empty.ini", "mixed.dat", {});
    ASSERT_TRUE(writer.writeAll(true));
    // Once the archive is written, the writer no longer lists the entry.
    EXPECT_FALSE(writer.has("gfx/made.tga"));

    files->useWad("mixed.dat");
    EXPECT_EQ(readThrough(*files, "disk.txt"), "from the disk");
    EXPECT_EQ(readThrough(*files, "gfx/made.tga"), "made");
    EXPECT_EQ(readThrough(*files, "empty.ini"), "");
}

TEST_F(FileManagerTest, CompressedEntryRecordCarriesTheStoredSize) {
    packArchive("test.dat", {{"zeros.bin", std::string(5000, '\0')}}, true);
    const std::vector<WadEntry> entries = directoryOf("test.dat");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].uncompressedSize, 5000);
    EXPECT_LT(entries[0].storedSize, 100);
    EXPECT_EQ(entries[0].offset, 8 + 92);
    // Header, one record and the stored bytes account for the whole file, so nothing is padded and
    // the stored size is the compressed one.
    EXPECT_EQ(fs::file_size(root / "test.dat"), size_t(8 + 92 + entries[0].storedSize));
}

TEST_F(FileManagerTest, FirstOccurrenceOfANameWins) {
    packArchive("first.dat", {{"shared.txt", "first"}, {"one.txt", "1"}}, false);
    packArchive("second.dat", {{"shared.txt", "second"}, {"two.txt", "2"}}, true);
    // Within one archive too: the first record of a name is the one read.
    const std::string twice =
        archiveBytes(2, 2, {{"dup.txt", 8 + 184, 3, 3}, {"dup.txt", 8 + 184 + 3, 3, 3}}, "oldnew");
    // The directory has two records, 184 bytes, so "old" lies at 192 and "new" at 195, both under
    // the same name.
    writeFile(root / "twice.dat", twice);

    // The order of mounting decides which archive supplies "shared.txt"; a later archive adds
    // names but does not replace them.
    files->useWad("first.dat");
    files->useWad("second.dat");
    files->useWad("twice.dat");
    EXPECT_EQ(readThrough(*files, "shared.txt"), "first");
    EXPECT_EQ(readThrough(*files, "one.txt"), "1");
    EXPECT_EQ(readThrough(*files, "two.txt"), "2");
    EXPECT_EQ(readThrough(*files, "dup.txt"), "old");
}

TEST_F(FileManagerTest, MountingTwiceReadsTheDirectoryOnce) {
    packArchive("test.dat", {{"a.txt", "a"}}, false);
    files->useWad("test.dat");
    // A missing archive is fatal in useWad(), so the second call can succeed only by recognising
    // the name without opening the file.
    fs::remove(root / "test.dat");
    files->useWad("test.dat");
    // The archive's own name still counts as existing although the file has been deleted.
    EXPECT_TRUE(files->exists("test.dat"));
}

TEST_F(FileManagerTest, ArchiveModeNeverFallsBackToTheDisk) {
    // An archive without entries is valid and can be mounted.
    writeFile(root / "empty.dat", archiveBytes(2, 0, {}, ""));
    writeFile(root / "loose.txt", "loose");
    files->useWad("empty.dat");
    EXPECT_TRUE(files->exists("empty.dat"));
    EXPECT_FALSE(files->exists("loose.txt"));
    // Lets the same manager see loose files again while the archive stays mounted.
    files->bForceDisk = true;
    EXPECT_TRUE(files->exists("loose.txt"));
    EXPECT_EQ(readThrough(*files, "loose.txt"), "loose");
    files->bForceDisk = false;

    FileManager& disk = useFileManager(false, false);
    // Without archive mode, mounting is ignored: a missing archive is no error here, and nothing
    // gets registered.
    disk.useWad("missing.dat");
    EXPECT_TRUE(disk.exists("loose.txt"));
    EXPECT_FALSE(disk.existsInWad("missing.dat"));
}

TEST_F(FileManagerTest, MissingFilesAreFatal) {
    writeFile(root / "loose.txt", "loose");
    // toStderr() runs first in the child, because EXPECT_EXIT matches its pattern against standard
    // error. The function named in the report tells whether the archive or the disk was searched.
    EXPECT_EXIT((toStderr(), files->open("loose.txt")), ::testing::ExitedWithCode(255),
                "Error: File 'loose.txt' does not exist\\.\n Function: verifyFileWad\\(\\)");
    EXPECT_EXIT((toStderr(), files->useWad("gone.dat")), ::testing::ExitedWithCode(255),
                "Error: File 'gone.dat' does not exist\\.");
    FileManager& disk = useFileManager(false, false);
    EXPECT_EXIT((toStderr(), disk.open("gone.txt")), ::testing::ExitedWithCode(255),
                "Error: File 'gone.txt' does not exist\\.\n Function: verifyFileDisk\\(\\)");
}

TEST_F(FileManagerTest, MemoryFileOfAnEmptyPathTouchesNoFile) {
    MemoryFile file("");
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_EQ(file.size(), 0);
}

struct DamagedCase {
    const char* label;
    std::string bytes;
    const char* detail;
};

// Each case breaks one rule of the format and names the message it must produce. The good record
// describes 4 bytes at 100, so "dat" in place of "data" is one byte short. Two entries would need
// 8 + 184 = 192 bytes where the file has 104. The huge count times 92 does not fit in 32 bits, so
// the length check must not wrap around.
std::vector<DamagedCase> damagedCases() {
    const Record good = {"a.txt", 8 + 92, 4, 4};
    return {
        {"short header", "\2\0\0", "it ends within its header"},
        {"wrong version", archiveBytes(3, 0, {}, ""), "its version is 3, not 2"},
        {"count past the end", archiveBytes(2, 2, {good}, "data"),
         "its directory of 2 entries is longer than the file"},
        {"huge count", archiveBytes(2, 0x7fffffff, {}, ""), "longer than the file"},
        {"name without end", archiveBytes(2, 1, {{std::string(80, 'n'), 100, 4, 4}}, "data"),
         "the name of entry 0 does not end within 80 bytes"},
        {"data cut short", archiveBytes(2, 1, {good}, "dat"),
         "entry 'a.txt' (4 bytes at 100) lies beyond the end of the file"},
        {"offset past the end", archiveBytes(2, 1, {{"a.txt", 0x7ffffff0, 4, 4}}, "data"),
         "lies beyond the end of the file"},
        {"negative size", archiveBytes(2, 1, {{"a.txt", 100, -4, -4}}, "data"),
         "entry 'a.txt' has a negative offset or size"},
        {"impossible inflation", archiveBytes(2, 1, {{"a.txt", 100, 0x7fffffff, 4}}, "data"),
         "entry 'a.txt' cannot inflate from 4 to 2147483647 bytes"},
    };
}

// Each set of bytes goes through two paths, the directory reader on a memory stream and mounting
// from the disk, and both must refuse it for the same reason.
TEST_F(FileManagerTest, CheckedDirectoryReaderRefusesDamagedArchives) {
    for (const DamagedCase& c : damagedCases()) {
        MemoryStream stream(int32_t(c.bytes.size()));
        memcpy(stream.data(), c.bytes.data(), c.bytes.size());
        std::vector<WadEntry> entries;
        UString error;
        EXPECT_FALSE(FileManager::readWadDirectory(stream, stream.size, "bad.dat", entries, error))
            << c.label;
        EXPECT_NE(error.str().find(c.detail), std::string::npos)
            << c.label << ": " << error.c_str();
        // A refused directory hands out no entries, not even those read before the damage was
        // found.
        EXPECT_TRUE(entries.empty()) << c.label;

        writeFile(root / "bad.dat", c.bytes);
        UString mountError;
        EXPECT_FALSE(files->tryUseWad("bad.dat", mountError)) << c.label;
        // The reader's text is a bare clause; mounting adds the archive's name in front and the
        // full stop.
        EXPECT_EQ(mountError, "Archive 'bad.dat' is damaged: " + error + ".") << c.label;
        EXPECT_FALSE(files->exists("bad.dat")) << c.label;
    }
}

TEST_F(FileManagerTest, DamagedArchiveIsFatalWithAReportNamingIt) {
    packArchive("test.dat", {{"a.txt", repeatedText(3000)}}, true);
    const std::string whole = readFile(root / "test.dat");
    // Cutting the end leaves header and directory whole, so only the range check of the entry can
    // notice the loss.
    writeFile(root / "cut.dat", whole.substr(0, whole.size() - 5));
    EXPECT_EXIT((toStderr(), files->useWad("cut.dat")), ::testing::ExitedWithCode(255),
                "Error: Archive 'cut\\.dat' is damaged: entry 'a\\.txt' \\([0-9]+ bytes at 100\\) "
                "lies beyond the end of the file\\.\n Function: useWad\\(\\)");

    std::string corrupted = whole;
    // The data begins at 100, so these 20 bytes lie inside the compressed stream. The directory
    // stays valid, mounting succeeds, and the damage shows only when the entry is inflated.
    for (size_t i = 110; i < 130; ++i) corrupted[i] = char(~corrupted[i]);
    writeFile(root / "corrupt.dat", corrupted);
    files->useWad("corrupt.dat");
    EXPECT_EXIT((toStderr(), files->open("a.txt")), ::testing::ExitedWithCode(255),
                "Error: Archive 'corrupt\\.dat' is damaged: entry 'a\\.txt' does not inflate to "
                "3000 bytes\\.\n Function: openWad\\(\\)");
}

TEST_F(FileManagerTest, ArchiveShortenedAfterMountingIsFatalOnRead) {
    packArchive("test.dat", {{"a.txt", "abcdef"}}, false);
    files->useWad("test.dat");
    const std::string whole = readFile(root / "test.dat");
    // The 6 bytes at 100 need a file of 106 bytes, and now there are 105. The range was correct
    // when mounted, so it has to be checked again on opening.
    writeFile(root / "test.dat", whole.substr(0, whole.size() - 1));
    EXPECT_EXIT(
        (toStderr(), files->open("a.txt")), ::testing::ExitedWithCode(255),
        "Archive 'test\\.dat' is damaged: entry 'a\\.txt' \\(6 bytes at 100\\) lies beyond");
}

TEST_F(FileManagerTest, CreationModeRefusesNamesThatDoNotFitTheDirectory) {
    // The name field has 80 bytes and needs one for the terminating zero, so 79 is the longest
    // name that fits.
    const std::string longName(80, 'n');
    writeFile(root / longName, "x");
    FileManager& creator = useFileManager(false, true);
    creator.useWad("test.dat");
    EXPECT_EXIT((toStderr(), creator.open(longName.c_str())), ::testing::ExitedWithCode(255),
                "cannot be stored in an archive: names are 1 to 79 bytes of 7-bit text\\.");
    EXPECT_EXIT((toStderr(), FileManager(true, true)), ::testing::ExitedWithCode(255),
                "Error: Assertion failed\\.\n Statement: !bUseWad\n Function: FileManager\\(\\)");
}

TEST_F(FileManagerTest, FailedArchiveWriteKeepsTheOldArchive) {
    writeFile(root / "test.dat", "old archive");
    writeFile(root / "a.txt", "a");
    FileManager& creator = useFileManager(false, true);
    // An archive that cannot be written makes saveAllWads() return false; it is not fatal like a
    // missing file.
    creator.useWad("missing-folder/test.dat");
    creator.open("a.txt");
    EXPECT_FALSE(creator.saveAllWads());
    creator.useWad("test.dat");
    creator.open("a.txt");
    {
        // The archive needs 8 + 92 + 1 = 101 bytes, so with a limit of 50 the write fails partway
        // and not at the start.
        FileSizeLimit limit(50);
        EXPECT_FALSE(creator.saveAllWads());
    }
    // The failed attempt must not have truncated or overwritten the file already there under that
    // name.
    EXPECT_EQ(readFile(root / "test.dat"), "old archive");
}

}  // namespace

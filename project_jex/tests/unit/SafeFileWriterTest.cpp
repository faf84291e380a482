#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "files/SafeFileWriter.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

size_t entryCount(const fs::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

using SafeFileWriterTest = ScratchFolder;

TEST_F(SafeFileWriterTest, CommitReplacesTheFileWhole) {
    writeFile("settings", "old settings that are longer");
    SafeFileWriter writer("settings");
    writer.write("new", 3);
    writer.writeLine(" line");
    EXPECT_EQ(readFile(root / "settings"), "old settings that are longer");
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(readFile(root / "settings"), "new line\n");
    EXPECT_EQ(entryCount(root), 1u);
    EXPECT_FALSE(writer.commit());
}

TEST_F(SafeFileWriterTest, WriteAtOverwritesInPlaceAndWritingGoesOnAtTheEnd) {
    SafeFileWriter writer("archive");
    writer.write("header....data", 14);
    writer.writeAt(6, "DIR!", 4);
    writer.write("+more", 5);
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(readFile(root / "archive"), "headerDIR!data+more");
}

TEST_F(SafeFileWriterTest, CreatesANewFile) {
    SafeFileWriter writer("scores");
    writer.write("1", 1);
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(readFile(root / "scores"), "1");
}

TEST_F(SafeFileWriterTest, AbandonedWriteLeavesTheOldFile) {
    writeFile("profile", "old");
    {
        SafeFileWriter writer("profile");
        writer.write("partial", 7);
    }
    EXPECT_EQ(readFile(root / "profile"), "old");
    EXPECT_EQ(entryCount(root), 1u);
}

// Sizes below and above the stream's buffer: the failure shows at the final
// flush or at the write itself.
class SafeFileWriterFailureTest : public ScratchFolder,
                                  public ::testing::WithParamInterface<size_t> {};

TEST_P(SafeFileWriterFailureTest, FailedWriteLeavesTheOldFileAndReportsIt) {
    writeFile("save", "old game");
    const std::string bytes(GetParam(), 'x');
    bool bCommitted = true;
    int error = 0;
    {
        FileSizeLimit limit(1024);
        SafeFileWriter writer("save");
        writer.write(bytes.data(), bytes.size());
        bCommitted = writer.commit();
        error = writer.error();
    }
    EXPECT_FALSE(bCommitted);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(readFile(root / "save"), "old game");
    EXPECT_EQ(entryCount(root), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SafeFileWriterFailureTest, ::testing::Values(2000, 64 * 1024));

TEST_F(SafeFileWriterTest, FailsInAMissingFolder) {
    SafeFileWriter writer("absent/file");
    writer.write("x", 1);
    EXPECT_FALSE(writer.commit());
    EXPECT_FALSE(fs::exists(root / "absent"));
}

}  // namespace

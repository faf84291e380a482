/*
 * Checks that a file written through SafeFileWriter appears under its real name on commit and not
 * before, so an abandoned, failed or killed write leaves the old content. The tests write by
 * relative name and read back below root, the scratch folder. Counting its entries shows whether a
 * temporary file was left behind. The last test makes a real leftover by killing a forked child,
 * then checks which names removeStale deletes and which it must keep.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/SafeFileWriter.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> entryNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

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
    // Everything written so far must stay out of the target until commit.
    EXPECT_EQ(readFile(root / "settings"), "old settings that are longer");
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(readFile(root / "settings"), "new line\n");
    EXPECT_EQ(entryCount(root), 1u);
    // A writer commits once; a second call reports false.
    EXPECT_FALSE(writer.commit());
}

TEST_F(SafeFileWriterTest, WriteAtOverwritesInPlaceAndWritingGoesOnAtTheEnd) {
    SafeFileWriter writer("archive");
    writer.write("header....data", 14);
    // The 14 bytes are "header" at 0 to 5, four dots at 6 to 9 and "data" at 10 to 13. The patch
    // covers just the dots, and the next write must land at 14, not at 10 where the patch ended.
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
    // The single entry shows that the destructor removed the temporary file too.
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
        // Both tested sizes exceed 1024 bytes. The limit is declared before the writer, so it
        // still holds while the writer is destroyed, and it is lifted before the checks below.
        FileSizeLimit limit(1024);
        SafeFileWriter writer("save");
        writer.write(bytes.data(), bytes.size());
        bCommitted = writer.commit();
        // Read after commit, because a failure held back by the buffer shows only at the final
        // flush.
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
    // Neither the constructor nor the write reports the missing folder here; the caller learns of
    // it from commit.
    EXPECT_FALSE(writer.commit());
    EXPECT_FALSE(fs::exists(root / "absent"));
}

// A write whose process is killed before the rename leaves its temporary
// file; a start removes those of the program's own names that nobody holds,
// and nothing else.
TEST_F(SafeFileWriterTest, StaleTemporaryFilesOfOwnNamesAreRemoved) {
    writeFile("ZRKXmasdemo.cfg", "settings");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SafeFileWriter writer("ZRKXmasdemo.cfg");
        writer.write("half of the new settings", 24);
        // SIGKILL runs no destructors, so the temporary file stays, and the child can't run on
        // into the parent's checks.
        raise(SIGKILL);
    }
    int status = 0;
    // The child must be dead before the folder is listed, or its file might not exist yet or still
    // be held.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::set<std::string> before = entryNames(root);
    ASSERT_EQ(before.size(), 2u);
    before.erase("ZRKXmasdemo.cfg");
    const std::string killed = *before.begin();
    EXPECT_TRUE(SafeFileWriter::isTemporaryName(killed, {"ZRKXmasdemo"})) << killed;

    // Near misses, each of which must survive: real files, a foreign prefix, a "!" in the random
    // part, a wrong ending, no name before the random part, and no random part at all.
    const std::vector<std::string> kept = {"ZRKXmasdemo.cfg",
                                           "ZRKXmasdemo.cfg.static",
                                           "ZRKXmasdemo.cfg.backup",
                                           "other.cfg.abc123.tmp",
                                           "ZRKXmasdemo.hst.ab!123.tmp",
                                           "ZRKXmasdemo.abc123.tmpx",
                                           ".abc123.tmp",
                                           "ZRKXmasdemo.tmp"};
    for (const std::string& name : kept) {
        if (name != "ZRKXmasdemo.cfg") writeFile(name, "not ours to remove");
    }
    writeFile("crash.ZRKXmasdemo.log.Ab12Cd.tmp", "left by a crash copy");
    fs::create_directory(root / "ZRKXmasdemo.pro.abcdef.tmp");
    // Stays open across removeStale, so its temporary file has a matching name but is held.
    SafeFileWriter live("ZRKXmasdemo.hst");
    live.write("being written", 13);

    // The two are the killed child's file and the crash copy.
    EXPECT_EQ(SafeFileWriter::removeStale(root.string(), {"ZRKXmasdemo", "crash.ZRKXmasdemo"}), 2);
    const std::set<std::string> after = entryNames(root);
    for (const std::string& name : kept) EXPECT_EQ(after.count(name), 1u) << name;
    EXPECT_EQ(after.count(killed), 0u);
    EXPECT_EQ(after.count("crash.ZRKXmasdemo.log.Ab12Cd.tmp"), 0u);
    EXPECT_EQ(after.count("ZRKXmasdemo.pro.abcdef.tmp"), 1u) << "a folder";
    EXPECT_EQ(after.size(), kept.size() + 2) << "the folder and the live writer's file";
    EXPECT_TRUE(live.commit());
    EXPECT_EQ(readFile(root / "ZRKXmasdemo.hst"), "being written");
    EXPECT_EQ(readFile(root / "ZRKXmasdemo.cfg"), "settings");
}

}  // namespace

/*
 * Runs the file helpers against a real scratch folder and checks both what they return and what
 * they leave on disk: the choice and creation of the data folder, file and memory streams,
 * copying, renaming, and the keeping of damaged files. Most fixtures are built on ScratchFolder;
 * its root is also the current folder, so a case can open a file as "out" and read it back as root
 * / "out". Data folder cases first change HOME or U3_APP_DATA_PATH and then call dataFolderPath,
 * because the path is worked out from the environment at the time of the call.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/FileStream.h"
#include "files/FileSystem.h"
#include "files/MemoryStream.h"
#include "support/DamagedCopies.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Goes one level deep and gives the names in no fixed order, so the result is fit for counting or
// searching, not for comparing as a list.
std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string patternText(size_t count) {
    std::string bytes(count, '\0');
    // The i / 256 term shifts the pattern after each 256 bytes: byte 0 is 0, but byte 256 is 1792
    // + 1 = 1793, which is 1 when cut to a byte. Without it the content would repeat every 256
    // bytes, and a copy that wrote the same block twice could still compare equal.
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
    return bytes;
}

// Where the environment points the data folder for one case.
enum class Source { HOME_SET, HOME_MISSING, NEITHER, OVERRIDE, OVERRIDE_MISSING };

struct DataFolderCase {
    // Becomes part of the GoogleTest name, so it must be unique in the list and hold only letters
    // and digits.
    const char* name;
    Source source;
    // Matters only with an override: false then gives "./" and creates nothing, while true gives
    // the version folder inside the override. Without an override both values lead to the same
    // path.
    bool bUserData;
    const char* expected;  // "@" stands for the scratch folder
    // Both lists are relative to the scratch folder, even where the expected path starts with
    // "./".
    std::vector<const char*> created;
    std::vector<const char*> notCreated;
};

class DataFolderTest : public ScratchFolder,
                       public ::testing::WithParamInterface<DataFolderCase> {};

TEST_P(DataFolderTest, ChoosesAndCreatesEveryLevel) {
    const DataFolderCase& c = GetParam();
    // Made in every case, so that OVERRIDE points at a folder that exists while OVERRIDE_MISSING
    // names one that has to be created.
    fs::create_directory(root / "custom");
    switch (c.source) {
        case Source::HOME_SET:
            // Nothing to set: the fixture already has HOME at the scratch folder, as the
            // "@/.VTdata" paths of these cases show.
            break;
        case Source::HOME_MISSING:
            setenv("HOME", (root / "new/home").c_str(), 1);
            break;
        case Source::NEITHER:
            unsetenv("HOME");
            break;
        case Source::OVERRIDE:
            setenv("U3_APP_DATA_PATH", (root / "custom").c_str(), 1);
            break;
        case Source::OVERRIDE_MISSING:
            setenv("U3_APP_DATA_PATH", (root / "absent").c_str(), 1);
            break;
    }
    std::string expected = c.expected;
    // "@/custom/3.60/" becomes the root followed by "/custom/3.60/". Paths starting with "." stay
    // relative and are compared as they are.
    if (expected[0] == '@') expected = root.string() + expected.substr(1);

    // The call also creates the folders, so it has to come before the two loops that look at the
    // disk.
    EXPECT_EQ(dataFolderPath(c.bUserData).str(), expected);
    for (const char* folder : c.created) EXPECT_TRUE(fs::is_directory(root / folder)) << folder;
    for (const char* folder : c.notCreated) EXPECT_FALSE(fs::exists(root / folder)) << folder;
}

// An override replaces the whole ".VTdata/Vantorel/ZRKXmasdemo" part and gets only "3.60"
// appended. The last list of each case names folders that would appear if the wrong source had
// been chosen, which the returned path alone would not reveal.
INSTANTIATE_TEST_SUITE_P(
    Sources, DataFolderTest,
    ::testing::Values(DataFolderCase{"HomeUserFiles",
                                     Source::HOME_SET,
                                     true,
                                     "@/.VTdata/Vantorel/ZRKXmasdemo/3.60/",
                                     {".VTdata", ".VTdata/Vantorel", ".VTdata/Vantorel/ZRKXmasdemo",
                                      ".VTdata/Vantorel/ZRKXmasdemo/3.60"},
                                     {"Vantorel"}},
                      DataFolderCase{"HomeLog",
                                     Source::HOME_SET,
                                     false,
                                     "@/.VTdata/Vantorel/ZRKXmasdemo/3.60/",
                                     {".VTdata/Vantorel/ZRKXmasdemo/3.60"},
                                     {}},
                      DataFolderCase{"HomeMissing",
                                     Source::HOME_MISSING,
                                     true,
                                     "@/new/home/.VTdata/Vantorel/ZRKXmasdemo/3.60/",
                                     {"new/home", "new/home/.VTdata/Vantorel/ZRKXmasdemo/3.60"},
                                     {".VTdata"}},
                      DataFolderCase{
                          "NeitherUserFiles",
                          Source::NEITHER,
                          true,
                          "./Vantorel/ZRKXmasdemo/3.60/",
                          {"Vantorel", "Vantorel/ZRKXmasdemo", "Vantorel/ZRKXmasdemo/3.60"},
                          {".VTdata"}},
                      DataFolderCase{"NeitherLog",
                                     Source::NEITHER,
                                     false,
                                     "./Vantorel/ZRKXmasdemo/3.60/",
                                     {"Vantorel/ZRKXmasdemo/3.60"},
                                     {".VTdata"}},
                      DataFolderCase{"OverrideUserFiles",
                                     Source::OVERRIDE,
                                     true,
                                     "@/custom/3.60/",
                                     {"custom/3.60"},
                                     {".VTdata", "Vantorel"}},
                      DataFolderCase{"OverrideLog",
                                     Source::OVERRIDE,
                                     false,
                                     "./",
                                     {},
                                     {"custom/3.60", ".VTdata", "Vantorel"}},
                      DataFolderCase{"OverrideFolderMissing",
                                     Source::OVERRIDE_MISSING,
                                     true,
                                     "@/absent/3.60/",
                                     {"absent/3.60"},
                                     {".VTdata"}}),
    [](const ::testing::TestParamInfo<DataFolderCase>& info) { return info.param.name; });

using DataFolderOverrideTest = ScratchFolder;

// Only the presence of the variable counts, not what it holds.
TEST_F(DataFolderOverrideTest, AnyValueCountsAsSet) {
    EXPECT_FALSE(hasAppDataPathOverride());
    setenv("U3_APP_DATA_PATH", "", 1);
    EXPECT_TRUE(hasAppDataPathOverride());
}

TEST_F(DataFolderOverrideTest, EveryMissingLevelIsMadeWithMode0755) {
    // The umask is removed from the mode of each new folder; a umask of 077, for instance, would
    // turn 0755 into 0700. With 0 the requested mode reaches the disk unchanged.
    const mode_t previous = umask(0);
    setenv("HOME", (root / "a/b").c_str(), 1);
    // Starts at a value other than 0, so that the later check proves success is written to the
    // variable too.
    int error = -1;
    dataFolderPath(true, &error);
    // The umask belongs to the whole process, so it is put back before any check and does not leak
    // into other tests.
    umask(previous);
    EXPECT_EQ(error, 0);
    for (const char* level :
         {"a", "a/b", "a/b/.VTdata", "a/b/.VTdata/Vantorel", "a/b/.VTdata/Vantorel/ZRKXmasdemo",
          "a/b/.VTdata/Vantorel/ZRKXmasdemo/3.60"}) {
        EXPECT_EQ(fs::status(root / level).permissions(), fs::perms(0755)) << level;
    }
}

TEST_F(DataFolderOverrideTest, ALevelThatCannotBeMadeGivesItsReason) {
    // A plain file occupies the first level, so no deeper level can be created below it.
    writeFile(root / ".VTdata", "not a folder");
    int error = 0;
    // The full path comes back even when its folders could not be made. The error value is the
    // only sign of failure, so a caller that needs the folder has to look at it.
    const UString path = dataFolderPath(true, &error);
    EXPECT_EQ(path.str(), root.string() + "/.VTdata/Vantorel/ZRKXmasdemo/3.60/");
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_EQ(readFile(root / ".VTdata"), "not a folder");
    // A file in the place of the last level is an error as well, not a folder that already exists.
    // The next call shows that a trailing slash is accepted and adds no extra level.
    EXPECT_EQ(makeDirectories((root / ".VTdata").c_str()), ENOTDIR);
    EXPECT_EQ(makeDirectories((root / "x/y/").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(root / "x/y"));
}

TEST_F(DataFolderOverrideTest, FileProblemIsOneLineOnStandardError) {
    ::testing::internal::CaptureStderr();
    // A non-zero error number is shown with the system's text for it; 0 has no such text, so the
    // fixed words "the write failed" take its place.
    reportFileProblem("write the log", "/some/where.log", EACCES);
    reportFileProblem("write the configuration", "x.cfg", 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ZRKXmasdemo: cannot write the log '/some/where.log': Permission denied\n"
              "ZRKXmasdemo: cannot write the configuration 'x.cfg': the write failed\n");
}

// Unlike dataFolderPath, whose results end in a slash, this one leaves it to the caller to add a
// separator before appending a name.
TEST_F(DataFolderOverrideTest, HomeDataFolderHasNoTrailingSlash) {
    EXPECT_EQ(homeDataFolder().str(), (root / ".VTdata").string());
    unsetenv("HOME");
    EXPECT_EQ(homeDataFolder().str(), ".");
}

using FileStreamTest = ScratchFolder;

TEST_F(FileStreamTest, ReadsUpToTheEndThenNothing) {
    writeFile("ten", "0123456789");
    FileStream stream("ten", FileStream::MODE_READ);
    ASSERT_TRUE(stream.bOk);
    EXPECT_EQ(stream.size, 10);
    char buffer[1024];
    ASSERT_EQ(stream.read(buffer, sizeof buffer), 10);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    // At the end a read gives 0, which keeps it apart from the -1 of a stream that never opened.
    EXPECT_EQ(stream.read(buffer, sizeof buffer), 0);
    // The offset counts from the start of the file and works after the end has been reached: 4
    // makes the next three bytes "456".
    stream.seek(4);
    ASSERT_EQ(stream.read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "456");
}

TEST_F(FileStreamTest, MissingFileIsClosedAndCreatesNothing) {
    FileStream stream("missing", FileStream::MODE_READ);
    EXPECT_FALSE(stream.bOk);
    EXPECT_EQ(stream.size, 0);
    char buffer[4];
    EXPECT_EQ(stream.read(buffer, sizeof buffer), -1);
    // These calls have no result to check. They must return without touching a file handle, and
    // the write must not bring the file into being.
    stream.write("abc", 3);
    stream.writeLine("abc");
    stream.flush();
    stream.seek(2);
    EXPECT_FALSE(fileExists("missing"));
    EXPECT_FALSE(fs::exists(root / "missing"));
}

// A POSIX system lets a folder be opened for reading, so a successful open does not prove there is
// a file. Both bOk and fileExists have to turn a folder down.
TEST_F(FileStreamTest, FolderDoesNotOpenForReading) {
    fs::create_directory(root / "folder");
    EXPECT_FALSE(FileStream("folder", FileStream::MODE_READ).bOk);
    EXPECT_FALSE(fileExists("folder"));
}

TEST_F(FileStreamTest, WritesBytesAndLines) {
    {
        // The inner block destroys the stream before the file is read back, so that buffered
        // output has reached the disk by then.
        FileStream stream("out", FileStream::MODE_WRITE);
        ASSERT_TRUE(stream.bOk);
        EXPECT_EQ(stream.size, 0);
        stream.write("ab", 2);
        stream.writeLine("cd");
        stream.writeLine("");
    }
    // write adds nothing to its bytes, while writeLine ends each call with one newline: "ab", then
    // "cd" and a newline, then a newline alone.
    EXPECT_EQ(readFile(root / "out"), "abcd\n\n");
}

// The mode is a plain int so that 0, which opens nothing, can be listed beside the valid ones.
struct OpenModeCase {
    int mode;
    bool bOk;
    const char* contentAfter;
};

class FileStreamModeTest : public ScratchFolder,
                           public ::testing::WithParamInterface<OpenModeCase> {};

TEST_P(FileStreamModeTest, OpensExistingFile) {
    writeFile("file", "hello");
    { EXPECT_EQ(FileStream("file", GetParam().mode).bOk, GetParam().bOk); }
    EXPECT_EQ(readFile(root / "file"), GetParam().contentAfter);
}

// Mode 0 is refused and leaves the file as it was. Of the modes that open, only 2 empties an
// existing file; 1 and 3 keep "hello".
INSTANTIATE_TEST_SUITE_P(Modes, FileStreamModeTest,
                         ::testing::Values(OpenModeCase{0, false, "hello"},
                                           OpenModeCase{1, true, "hello"},
                                           OpenModeCase{2, true, ""},
                                           OpenModeCase{3, true, "hello"}));

TEST(MemoryStreamTest, ReadsInPiecesUntilTheEnd) {
    MemoryStream stream(5);
    EXPECT_EQ(stream.size, 5);
    // Filling the buffer through data() does not move the read position, so the first read still
    // starts at "a".
    memcpy(stream.data(), "abcde", 5);
    char buffer[3];
    ASSERT_EQ(stream.read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    // Two of the five bytes are left after the first three, so the count is cut to 2 and only
    // those two are compared.
    ASSERT_EQ(stream.read(buffer, 3), 2);
    EXPECT_EQ(std::string(buffer, 2), "de");
    EXPECT_EQ(stream.read(buffer, 3), 0);
}

// A negative size makes an empty stream, and a negative count reads 0 bytes from a filled one;
// neither gives -1.
TEST(MemoryStreamTest, NegativeSizesReadNothing) {
    MemoryStream stream(-4);
    EXPECT_EQ(stream.size, 0);
    char buffer[3];
    EXPECT_EQ(stream.read(buffer, 3), 0);
    MemoryStream filled(3);
    EXPECT_EQ(filled.read(buffer, -1), 0);
}

class CopyFileTest : public ScratchFolder, public ::testing::WithParamInterface<size_t> {};

TEST_P(CopyFileTest, MakesAnIdenticalCopy) {
    const std::string bytes = patternText(GetParam());
    writeFile("source", bytes);
    // These 42 bytes outlast the sources of 0 and 1 bytes, so an old tail would show if the
    // destination were not cut to the new length.
    writeFile("copy", "older and longer content than some sources");
    EXPECT_TRUE(copyFile("source", "copy"));
    EXPECT_EQ(readFile(root / "copy"), bytes);
    // Exactly the source and the copy remain, so no temporary file may stay behind.
    EXPECT_EQ(folderEntries(root).size(), 2u);
}

// The sizes lie on both sides of 1024, and 2500 is two blocks of 1024 and a rest of 452, which
// covers full, partial and empty last blocks.
INSTANTIATE_TEST_SUITE_P(Sizes, CopyFileTest, ::testing::Values(0, 1, 1023, 1024, 2500));

// A failed copy still costs the destination its old content, so callers cannot count on it
// afterwards. TEST_F supplies no parameter to this fixture, so GetParam must not be called here.
TEST_F(CopyFileTest, MissingSourceEmptiesTheDestination) {
    writeFile("copy", "old");
    EXPECT_FALSE(copyFile("missing", "copy"));
    EXPECT_EQ(readFile(root / "copy"), "");
}

// copyFile does not create missing parent folders; the caller has to make them first.
TEST_F(CopyFileTest, UnwritableDestinationFailsAndCreatesNothing) {
    writeFile("source", "bytes");
    EXPECT_FALSE(copyFile("source", "absent/copy"));
    EXPECT_FALSE(fs::exists(root / "absent"));
}

using FileHelperTest = ScratchFolder;

TEST_F(FileHelperTest, RenameAndRemoveReturnTheSystemResult) {
    writeFile("a", "x");
    EXPECT_EQ(renameFile("a", "b"), 0);
    EXPECT_TRUE(fileExists("b"));
    // The first rename took "a" away, so there is nothing left to rename. Success is 0 and failure
    // any other value.
    EXPECT_NE(renameFile("a", "c"), 0);
    EXPECT_EQ(removeFile("b"), 0);
    EXPECT_FALSE(fileExists("b"));
    EXPECT_NE(removeFile("b"), 0);
}

TEST_F(FileHelperTest, MakeDirectoryLeavesAnExistingFolderAlone) {
    EXPECT_EQ(makeDirectory("made"), 0);
    writeFile(root / "made/inside", "kept");
    // An existing folder also gives a non-zero result, so that result alone does not mean the
    // folder is absent.
    EXPECT_NE(makeDirectory("made"), 0);
    EXPECT_EQ(readFile(root / "made/inside"), "kept");
}

// Each damaged file is kept under its own name with the time in it, also
// several within one second; a copy leaves the file, a move takes it away.
TEST_F(FileHelperTest, EveryDamagedCopyIsKept) {
    writeFile("settings", "first damage");
    const UString moved = keepDamagedCopy("settings", true);
    EXPECT_FALSE(fs::exists(root / "settings"));
    writeFile("settings", "second damage");
    const UString copied = keepDamagedCopy("settings", false);
    EXPECT_EQ(readFile(root / "settings"), "second damage");
    // The copy left the second file in place, so this write replaces it; the move before it had
    // left no file to replace.
    writeFile("settings", "third damage");
    keepDamagedCopy("settings", true);

    const std::vector<fs::path> copies = damagedCopies(root / "settings");
    ASSERT_EQ(copies.size(), 3u);
    std::vector<std::string> kept;
    for (const fs::path& copy : copies) kept.push_back(readFile(copy));
    // The order in which the copies are listed is not part of what is checked, so the contents are
    // sorted before comparing.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first damage", "second damage", "third damage"}));
    // settings.damaged.YYYYMMDD-HHMMSS, then -2 and -3 within one second.
    const std::string name = fs::path(moved.str()).filename().string();
    // The first copy carries no counter, so its length is fixed. "settings.damaged." is 17
    // characters long and the date has 8 digits, which puts the first character that is not a
    // digit, the dash, at 17 + 8 = 25.
    ASSERT_EQ(name.size(), std::string("settings.damaged.20261214-053019").size());
    EXPECT_EQ(name.find_first_not_of("0123456789", 17), 25u);
    // Only the start is compared, because this name may end in a counter if it was made in the
    // same second as the first.
    EXPECT_EQ(fs::path(copied.str()).filename().string().rfind("settings.damaged.", 0), 0u);
    // With no file to keep, the result is an empty name and nothing is created.
    EXPECT_EQ(keepDamagedCopy("absent", false), UString());
    EXPECT_EQ(damagedCopies(root / "absent").size(), 0u);
}

// The log and the clock read the counter before and after SDL starts: it
// must not jump when SDL's timer starts.
TEST(TickCounterTest, StartingSdlDoesNotMoveTheCounter) {
    const uint32_t before = getTicks();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    const uint32_t after = getTicks();
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    // The unsigned difference also catches a counter that starts again: 5000 before and 10 after
    // would give 4294962306, far above the limit.
    EXPECT_LT(after - before, 1000u);
}

}  // namespace

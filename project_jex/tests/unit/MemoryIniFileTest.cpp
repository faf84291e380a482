/*
 * Fixes the behaviour of the ini class from raw text to saved file: line parsing, typed getters
 * and setters, defaults, failed saves and damaged input. Tests of the format parse a string
 * directly; the others write a file into the scratch root, open it by name, change or query it,
 * save it and compare the bytes on disk. Reading can change the data, because a getter called with
 * a default stores that default, and the next save writes it. Damaged lines are counted and
 * logged, and the original file is kept as a copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "files/FileSystem.h"
#include "files/MemoryIniFile.h"
#include "support/DamagedCopies.h"
#include "support/FileFixture.h"
#include "support/FileSizeLimit.h"

namespace {

class MemoryIniFileTest : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        useFileManager(false, false);
    }

    // An ini parsed from the text alone.
    static std::unique_ptr<MemoryIniFile> parsed(const std::string& text) {
        auto ini = std::make_unique<MemoryIniFile>("");
        ini->parse(text.data(), text.size());
        return ini;
    }
};

struct ParseCase {
    const char* label;
    const char* text;
    const char* section;
    const char* key;
    const char* value;
};

// Each row parses its text from scratch and looks up one key. Blanks are trimmed at the ends of
// the line, not around the first =, so \"k = v\" has the key \"k \" and the value \" v\". Keys
// outside any named section are found under the empty section name.
const ParseCase kParseCases[] = {
    {"plain key", "[Jex]\ndebugLevel=0\n", "Jex", "debugLevel", "0"},
    {"first key wins", "[A]\nk=1\nk=2\n", "A", "k", "1"},
    {"blanks around the line", " \t[B]\r\n  \tk=v \t\r\n", "B", "k", "v"},
    {"blanks around = stay", "[A]\nk = v\n", "A", "k ", " v"},
    {"only the first = splits", "[A]\nx=a=b\n", "A", "x", "a=b"},
    {"no comment syntax", "[A]\n; comment\nk=v\n", "A", "k", "v"},
    {"comment-like key", "[A]\n#k=v\n", "A", "#k", "v"},
    {"keys before any header", "k=v\n[A]\n", "", "k", "v"},
    {"empty header", "[A]\n[]\nk=v\n", "", "k", "v"},
    {"no final line end", "[A]\nk=v", "A", "k", "v"},
    {"empty value", "[A]\nk=\n", "A", "k", ""},
    {"repeated header continues", "[A]\na=1\n[B]\nb=2\n[A]\nc=3\n", "A", "c", "3"},
};

TEST_F(MemoryIniFileTest, ParsesLinesByTheFormatRules) {
    for (const ParseCase& c : kParseCases) {
        auto ini = parsed(c.text);
        // Asserted before the value is read, because getString on a missing key without a default
        // ends the process.
        ASSERT_TRUE(ini->hasKey(c.section, c.key)) << c.label;
        EXPECT_EQ(ini->getString(c.section, c.key), c.value) << c.label;
    }
    auto spaced = parsed("[A]\nk = v\n");
    // The other half of the rule: the key without its trailing blank must not be found.
    EXPECT_FALSE(spaced->hasKey("A", "k"));
}

// Only the exact texts \"Yes\" and \"Y\" are shown to count as true; lower case, 1 and an empty
// value read as false. Numbers are taken from the start of the text, so \"3.5x\" gives 3.5 and a
// word gives 0.
TEST_F(MemoryIniFileTest, TypedGetters) {
    auto ini = parsed(
        "[A]\nyes=Yes\ny=Y\nlower=yes\nno=No\none=1\nempty=\n"
        "int=-42\nword=abc\nreal=0.015\nreal2=3.5x\n");
    EXPECT_TRUE(ini->getBool("A", "yes"));
    EXPECT_TRUE(ini->getBool("A", "y"));
    for (const char* key : {"lower", "no", "one", "empty"}) EXPECT_FALSE(ini->getBool("A", key));
    EXPECT_EQ(ini->getInt("A", "int"), -42);
    EXPECT_EQ(ini->getInt("A", "word"), 0);
    EXPECT_DOUBLE_EQ(ini->getDouble("A", "real"), 0.015);
    EXPECT_DOUBLE_EQ(ini->getDouble("A", "real2"), 3.5);
    EXPECT_DOUBLE_EQ(ini->getDouble("A", "word"), 0.0);
}

// Values are stored as text: a double gets eight decimals, a bool becomes Yes or No. Setting n
// again replaces the integer by a string, since no type is remembered.
TEST_F(MemoryIniFileTest, SettersStoreTheTextFormats) {
    MemoryIniFile ini("");
    ini.setDouble("A", "frameRate", 0.015);
    ini.setInt("A", "n", -1);
    ini.setBool("A", "on", true);
    ini.setBool("A", "off", false);
    ini.setString("A", "n", "replaced");
    EXPECT_EQ(ini.getString("A", "frameRate"), "0.01500000");
    EXPECT_EQ(ini.getString("A", "n"), "replaced");
    EXPECT_EQ(ini.getString("A", "on"), "Yes");
    EXPECT_EQ(ini.getString("A", "off"), "No");
    EXPECT_EQ(ini.removeKey("A", "n"), 1);
    // The return value is the number of keys removed, so a second removal gives 0 and is not an
    // error.
    EXPECT_EQ(ini.removeKey("A", "n"), 0);
}

TEST_F(MemoryIniFileTest, MissingKeyWithoutDefaultIsFatal) {
    auto ini = parsed("[Edition]\nbHoliday=No\n");
    // The extra parentheses keep the comma expression together as one macro argument; toStderr
    // runs first so that the child's message can be matched. The message names getString because
    // the typed getter reads its text through it.
    EXPECT_EXIT((toStderr(), ini->getBool("Language", "bMultilanguage")),
                ::testing::ExitedWithCode(255),
                "Error: Key 'bMultilanguage' could not be found in section 'Language'\\.\n "
                "Function: getString\\(\\)");
}

TEST_F(MemoryIniFileTest, DefaultsAreWrittenBackAndStoredValuesWin) {
    writeFile(root / "zrk.cfg", "[Jex]\ndebugLevel=3\n");
    MemoryIniFile ini("zrk.cfg");
    // The file already holds 3, so the default 0 is neither returned nor stored.
    EXPECT_EQ(ini.getInt("Jex", "debugLevel", 0), 3);
    EXPECT_DOUBLE_EQ(ini.getDouble("Jex", "frameRate", 0.015), 0.015);
    EXPECT_TRUE(ini.getBool("Jex", "bTickWhilePaused", true));
    EXPECT_EQ(ini.getString("JexNetwork", "host", "127.0.0.1"), "127.0.0.1");
    // Asking for a key creates its section even when the key is missing, which is why an empty
    // [Empty] block appears in the saved file.
    ini.hasKey("Empty", "anything");
    ASSERT_TRUE(ini.save());
    // Sections and keys are written in sorted order, not in the order of the file or the calls,
    // with a blank line after each section.
    EXPECT_EQ(readFile(root / "zrk.cfg"),
              "[Empty]\n\n"
              "[Jex]\nbTickWhilePaused=Yes\ndebugLevel=3\nframeRate=0.01500000\n\n"
              "[JexNetwork]\nhost=127.0.0.1\n\n");
}

// Parsing creates a section with its first key, so a bare header disappears on saving. This
// differs from hasKey, which does leave an empty section behind.
TEST_F(MemoryIniFileTest, HeaderWithoutKeysIsNotKept) {
    writeFile(root / "a.ini", "[Lonely]\n[A]\nk=v\n");
    MemoryIniFile ini("a.ini");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readFile(root / "a.ini"), "[A]\nk=v\n\n");
}

// Neither opening nor querying may create the file on disk.
TEST_F(MemoryIniFileTest, MissingFileGivesAnEmptyIni) {
    MemoryIniFile ini("absent.ini");
    EXPECT_FALSE(ini.hasKey("A", "k"));
    EXPECT_FALSE(fileExists("absent.ini"));
}

TEST_F(MemoryIniFileTest, FailedSaveKeepsThePreviousFile) {
    const std::string previous = "[A]\nk=previous\n\n";
    writeFile(root / "a.ini", previous);
    MemoryIniFile ini("a.ini");
    ini.setString("A", "k", std::string(4096, 'v'));
    {
        // The 4096-byte value cannot fit into 1024 bytes, so writing fails midway with EFBIG. The
        // inner block ends the limit before the rest of the test runs.
        FileSizeLimit limit(1024);
        int error = 0;
        EXPECT_FALSE(ini.save(&error));
        EXPECT_EQ(error, EFBIG);
    }
    // The failed write must not have touched the old file, not even shortened it.
    EXPECT_EQ(readFile(root / "a.ini"), previous);
    // Opening in a folder that does not exist succeeds as an empty ini; the error comes with save,
    // as ENOENT.
    MemoryIniFile unwritable("no-such-folder/a.ini");
    int error = 0;
    EXPECT_FALSE(unwritable.save(&error));
    EXPECT_EQ(error, ENOENT);
}

// A key line keeps every byte of its key and value, control bytes among them;
// a bracketed line switches the section whatever it holds; any other line
// without "=" is left out and counted, and the keys after it stay in the
// section before it.
TEST_F(MemoryIniFileTest, KeyLinesKeepEveryByteAndOnlyStrayLinesAreLeftOut) {
    struct Case {
        const char* label;
        std::string text;
        const char* section;
        std::string key;
        std::string value;
        int unreadable;
    };
    // The zero byte row gives explicit lengths, 10 for the text and 3 for the value, because a
    // string built from a plain literal would stop at the zero. For the same reason text, key and
    // value are std::string.
    const Case cases[] = {
        {"tab inside a value", "[A]\nk=x y\tz\n", "A", "k", "x y\tz", 0},
        {"start of heading", "[A]\nk=a\x01z\n", "A", "k", "a\x01z", 0},
        {"colour escape", "[A]\nk=\x1e{ff0000}red\n", "A", "k", "\x1e{ff0000}red", 0},
        {"glyph escape", "[A]\nk=\x1f\x81\x82!\n", "A", "k", "\x1f\x81\x82!", 0},
        {"carriage return inside", "[A]\nk=1\r2\r\n", "A", "k", "1\r2", 0},
        {"zero byte", std::string("[A]\nk=a\0b\n", 10), "A", "k", std::string("a\0b", 3), 0},
        {"control byte in a key", "[A]\nk\x01=v\n", "A", "k\x01", "v", 0},
        {"control byte in a header", "[A]\n[B\x1b]\nk=v\n", "B\x1b", "k", "v", 0},
        {"headers switch", "[A]\na=1\n[B]\nk=v\n", "B", "k", "v", 0},
        {"text without =", "[A]\nhello\nk=v\n", "A", "k", "v", 1},
        {"half a header", "[A]\n[B\nk=v\n", "A", "k", "v", 1},
        {"comment-like line", "[A]\n; [B]\nk=v\n", "A", "k", "v", 1},
        {"stray control byte", "[A]\n\x01\nk=v\n", "A", "k", "v", 1},
        {"one bracket", "[A]\n[\nk=v\n", "A", "k", "v", 1},
    };
    for (const Case& c : cases) {
        auto ini = parsed(c.text);
        // Checks the count as well as the key, so a stray line can neither vanish unnoticed nor
        // disturb the key after it.
        EXPECT_EQ(ini->unreadableLines(), c.unreadable) << c.label;
        ASSERT_TRUE(ini->hasKey(c.section, c.key)) << c.label;
        EXPECT_EQ(ini->getString(c.section, c.key), c.value) << c.label;
    }
}

// A value with control bytes comes back from the file the exit writes as it
// was read, so that a save and a start lose nothing of it.
TEST_F(MemoryIniFileTest, ControlBytesInAValueSurviveASaveAndARead) {
    const std::string value = "a\x01\x1e{ff0000}b\x1f\x81\x82\tc";
    writeFile(root / "zrk.cfg", "[A]\nk=" + value + "\n");
    {
        // The first object is gone before the file is opened again, so the second one can only
        // know what was written to disk.
        MemoryIniFile ini("zrk.cfg");
        ini.setInt("A", "n", 1);
        ASSERT_TRUE(ini.save());
    }
    MemoryIniFile again("zrk.cfg");
    // The saved file has a blank line after its section, and a blank line does not count as
    // unreadable.
    EXPECT_EQ(again.unreadableLines(), 0);
    EXPECT_EQ(again.getString("A", "k"), value);
}

// 200 random bytes in the middle of a configuration: each line that could
// not be read is logged with its number and without its bytes, the file is
// kept as it was read beside the new one, and the next save writes the rest.
TEST_F(MemoryIniFileTest, ADamagedFileIsLoggedAndKeptBesideTheNewOne) {
    // Without "=" or "[", none of its lines is a key line or a header, so
    // every one of them cannot be read.
    std::string garbage;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        const char byte = char(seed >> 16);
        // The two characters that could start a header or make a key line are replaced; line ends
        // stay, so the garbage spans as many lines as it happens to contain.
        garbage += byte == '=' || byte == '[' ? '\x01' : byte;
    }
    // Ends the garbage with a non-blank line of its own, so that [JexAudio] starts on a fresh line
    // and is recognised as a header.
    garbage += "\x01\n";
    // Each line end closes one garbage line, so this is the count the parser has to report.
    const int garbageLines = int(std::count(garbage.begin(), garbage.end(), '\n'));
    const std::string text =
        "[Jex]\ndebugLevel=0\nframeRate=0.015\n" + garbage + "[JexAudio]\nvolume=7\n";
    writeFile(root / "zrk.cfg", text);
    // The log is read back from this folder further down, so it has to exist before the logger is
    // built.
    std::filesystem::create_directories(userDataFolder());
    auto logger = std::make_unique<Logger>();
    int unreadable = 0;
    {
        InstalledService<Logger> installed(engine.engine()._logger, *logger);
        MemoryIniFile ini("zrk.cfg");
        unreadable = ini.unreadableLines();
        // Has to come before save, which overwrites zrk.cfg: the copy must hold the text as it was
        // read.
        ini.keepWhenDamaged();
        // The section after the garbage is still readable; had it been lost, the default 0 would
        // come back.
        EXPECT_EQ(ini.getInt("JexAudio", "volume", 0), 7);
        EXPECT_EQ(ini.getString("Jex", "frameRate"), "0.015");
        ASSERT_TRUE(ini.save());
    }
    // Destroys the logger before its file is read, so that no message is still waiting to be
    // written.
    logger.reset();
    EXPECT_EQ(unreadable, garbageLines);
    const std::vector<std::filesystem::path> copies = damagedCopies(root / "zrk.cfg");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(copies[0]), text);
    EXPECT_NE(readFile(root / "zrk.cfg"), text);

    const std::string log = readFile(userDataFolder() / "ZRKXmasdemo.log");
    int logged = 0;
    // Each search starts one character after the last hit, which counts the messages one by one
    // until none is left.
    for (size_t at = log.find("Could not read line "); at != std::string::npos;
         at = log.find("Could not read line ", at + 1))
        ++logged;
    EXPECT_EQ(logged, unreadable);
    EXPECT_NE(log.find("Could not read line 4 of 'zrk.cfg': "), std::string::npos);
    EXPECT_NE(log.find("as '" + copies[0].filename().string() + "'"), std::string::npos);
    for (char c : log) {
        // As a plain char, bytes from 0x80 up could be negative and fail the comparison. What the
        // check forbids are control bytes other than line ends and tabs.
        const unsigned char byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= ' ' || c == '\n' || c == '\t') << "no raw bytes in the log";
    }
}

// A clean file, or one that is not there, leaves no copy.
TEST_F(MemoryIniFileTest, ACleanFileKeepsNoCopy) {
    writeFile(root / "zrk.cfg", "[Jex]\ndebugLevel=0\n");
    MemoryIniFile ini("zrk.cfg");
    ini.keepWhenDamaged();
    MemoryIniFile absent("absent.cfg");
    absent.keepWhenDamaged();
    EXPECT_TRUE(damagedCopies(root / "zrk.cfg").empty());
    EXPECT_TRUE(damagedCopies(root / "absent.cfg").empty());
}

}  // namespace

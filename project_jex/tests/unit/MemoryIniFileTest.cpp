#include <gtest/gtest.h>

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
        ASSERT_TRUE(ini->hasKey(c.section, c.key)) << c.label;
        EXPECT_EQ(ini->getString(c.section, c.key), c.value) << c.label;
    }
    auto spaced = parsed("[A]\nk = v\n");
    EXPECT_FALSE(spaced->hasKey("A", "k"));
}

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
    EXPECT_EQ(ini.removeKey("A", "n"), 0);
}

TEST_F(MemoryIniFileTest, MissingKeyWithoutDefaultIsFatal) {
    auto ini = parsed("[Edition]\nbHoliday=No\n");
    EXPECT_EXIT((toStderr(), ini->getBool("Language", "bMultilanguage")),
                ::testing::ExitedWithCode(255),
                "Error: Key 'bMultilanguage' could not be found in section 'Language'\\.\n "
                "Function: getString\\(\\)");
}

TEST_F(MemoryIniFileTest, DefaultsAreWrittenBackAndStoredValuesWin) {
    writeFile(root / "zrk.cfg", "[Jex]\ndebugLevel=3\n");
    MemoryIniFile ini("zrk.cfg");
    EXPECT_EQ(ini.getInt("Jex", "debugLevel", 0), 3);
    EXPECT_DOUBLE_EQ(ini.getDouble("Jex", "frameRate", 0.015), 0.015);
    EXPECT_TRUE(ini.getBool("Jex", "bTickWhilePaused", true));
    EXPECT_EQ(ini.getString("JexNetwork", "host", "127.0.0.1"), "127.0.0.1");
    ini.hasKey("Empty", "anything");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readFile(root / "zrk.cfg"),
              "[Empty]\n\n"
              "[Jex]\nbTickWhilePaused=Yes\ndebugLevel=3\nframeRate=0.01500000\n\n"
              "[JexNetwork]\nhost=127.0.0.1\n\n");
}

TEST_F(MemoryIniFileTest, HeaderWithoutKeysIsNotKept) {
    writeFile(root / "a.ini", "[Lonely]\n[A]\nk=v\n");
    MemoryIniFile ini("a.ini");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readFile(root / "a.ini"), "[A]\nk=v\n\n");
}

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
        FileSizeLimit limit(1024);
        int error = 0;
        EXPECT_FALSE(ini.save(&error));
        EXPECT_EQ(error, EFBIG);
    }
    EXPECT_EQ(readFile(root / "a.ini"), previous);
    MemoryIniFile unwritable("no-such-folder/a.ini");
    int error = 0;
    EXPECT_FALSE(unwritable.save(&error));
    EXPECT_EQ(error, ENOENT);
}

// Lines that are neither headers nor key lines, or that hold control
// characters, are left out and counted; the lines around them keep their
// sections.
TEST_F(MemoryIniFileTest, UnreadableLinesAreLeftOutAndCounted) {
    struct Case {
        const char* label;
        std::string text;
        int unreadable;
    };
    const Case cases[] = {
        {"clean", "[A]\nk=v\n\n  \n[B]\nw=x y\tz\n", 0},
        {"text without =", "[A]\nhello\nk=v\n", 1},
        {"half a header", "[A]\n[B\nk=v\n", 1},
        {"control byte in a key line", "[A]\nk\x01=v\nk=v\n", 1},
        {"control byte in a header", "[A]\n[B\x1b]\nk=v\n", 1},
        {"carriage return inside", "[A]\nj=1\r2\nk=v\r\n", 1},
        {"zero byte", std::string("[A]\nj\0=1\nk=v\n", 13), 1},
    };
    for (const Case& c : cases) {
        auto ini = parsed(c.text);
        EXPECT_EQ(ini->unreadableLines(), c.unreadable) << c.label;
        EXPECT_EQ(ini->getString("A", "k", "missing"), "v") << c.label;
    }
}

// 200 random bytes in the middle of a configuration: each line that could
// not be read is logged with its number and without its bytes, the file is
// kept as it was read beside the new one, and the next save writes the rest.
TEST_F(MemoryIniFileTest, ADamagedFileIsLoggedAndKeptBesideTheNewOne) {
    // It starts and ends with a control byte, so that its first and last
    // lines cannot be read whatever lies between.
    std::string garbage = "\x02";
    uint32_t seed = 12345;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage += char(seed >> 16);
    }
    garbage += "\x01\n";
    const std::string text =
        "[Jex]\ndebugLevel=0\nframeRate=0.015\n" + garbage + "[JexAudio]\nvolume=7\n";
    writeFile(root / "zrk.cfg", text);
    std::filesystem::create_directories(userDataFolder());
    auto logger = std::make_unique<Logger>();
    int unreadable = 0;
    {
        InstalledService<Logger> installed(engine.engine()._logger, *logger);
        MemoryIniFile ini("zrk.cfg");
        unreadable = ini.unreadableLines();
        ini.keepWhenDamaged();
        EXPECT_EQ(ini.getInt("JexAudio", "volume", 0), 7);
        EXPECT_EQ(ini.getString("Jex", "frameRate"), "0.015");
        ASSERT_TRUE(ini.save());
    }
    logger.reset();
    EXPECT_GE(unreadable, 1);
    const std::vector<std::filesystem::path> copies = damagedCopies(root / "zrk.cfg");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(copies[0]), text);
    EXPECT_NE(readFile(root / "zrk.cfg"), text);

    const std::string log = readFile(userDataFolder() / "ZRKXmasdemo.log");
    int logged = 0;
    for (size_t at = log.find("Could not read line "); at != std::string::npos;
         at = log.find("Could not read line ", at + 1))
        ++logged;
    EXPECT_EQ(logged, unreadable);
    EXPECT_NE(log.find("Could not read line 4 of 'zrk.cfg': "), std::string::npos);
    EXPECT_NE(log.find("as '" + copies[0].filename().string() + "'"), std::string::npos);
    for (char c : log) {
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

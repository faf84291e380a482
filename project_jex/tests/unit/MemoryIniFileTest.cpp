#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "files/FileSystem.h"
#include "files/MemoryIniFile.h"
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
    {"no comment syntax", "; comment\nk=v\n", " commen", "k", "v"},
    {"comment-like key", "[A]\n#k=v\n", "A", "#k", "v"},
    {"keys before any header", "k=v\n[A]\n", "", "k", "v"},
    {"one-character header", "x\nk=v\n", "", "k", "v"},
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

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "core/Packet.h"
#include "core/TextSymbols.h"
#include "gfx/FontQuad.h"
#include "language/Language.h"
#include "screens/MenuGlobal.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/EngineFixture.h"
#include "support/InstalledService.h"
#include "support/LanguageNumbers.h"
#include "support/MenuGlobalWithoutMenu.h"
#include "widgets/MessageLog.h"

namespace {

// Whether the text is a run of whole symbols: no byte below 32 but the
// escapes of complete references to code-page glyphs.
bool holdsOnlyWholeSymbols(const std::string& text) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (TextSymbols::isGlyphReference(text.data(), text.size(), at)) {
            at += TextSymbols::GLYPH_REFERENCE_BYTES - 1;
        } else if (static_cast<unsigned char>(text[at]) < 32) {
            return false;
        }
    }
    return true;
}

// A log on a bare engine with a program log that the test reads back and a
// medium font of glyphs 8 wide and 12 high, with code-page glyphs 12 wide.
class MessageLogTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        logger = std::make_unique<Logger>();
        installedLogger.emplace(engine()._logger, *logger);
        textures = std::make_unique<EffectTextures>();
        font = std::make_unique<FontQuad>();
        font->addSourceTexture(textures->add("medium", 8, 12, 94), 33);
        font->addSourceTexture(textures->add("codePage", 12, 12, kCodePageGlyphs), 256);
        global = std::make_unique<MenuGlobalWithoutMenu>();
        global->_fontMedium = font.get();
        GLOBAL = global.get();
        log = std::make_unique<MessageLog>();
    }

    void TearDown() override {
        log.reset();
        GLOBAL = nullptr;
        global.reset();
        font.reset();
        textures.reset();
        installedLogger.reset();
        logger.reset();
        EngineFixture::TearDown();
    }

    // Closes the program log so that every line is on the disk, and reads it.
    std::string logText() {
        installedLogger.reset();
        logger.reset();
        return readFile(userDataFolder() / "ZRKXmasdemo.log");
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const UString& line : log->_lines) out.push_back(line.str());
        return out;
    }

    int widthOf(const std::string& text) const {
        int width = 0;
        int height = 0;
        font->measureText(UString(text), width, height);
        return width;
    }

    void setTime(double seconds) { engine()._frameTimer._lastTick = seconds; }

    static constexpr int kCodePageGlyphs = FontQuad::NUMSYMBOLS - 256;

    std::unique_ptr<Logger> logger;
    std::optional<InstalledService<Logger>> installedLogger;
    std::unique_ptr<EffectTextures> textures;
    std::unique_ptr<FontQuad> font;
    std::unique_ptr<MenuGlobalWithoutMenu> global;
    std::unique_ptr<MessageLog> log;
};

TEST_F(MessageLogTest, StartsEmptyWithTheMediumFontAndNothingToShow) {
    EXPECT_EQ(log->_wrapWidth, 790);
    EXPECT_EQ(log->_maxLines, 10u);
    EXPECT_EQ(log->_font, font.get());
    EXPECT_EQ(log->_lineStep, -12.0f);
    EXPECT_EQ(log->_textFlags, 4);
    EXPECT_EQ(log->_alphaFactor, 0.0f);
    EXPECT_TRUE(log->_lines.empty());
}

struct CleanCase {
    const char* name;
    std::string message;
    std::vector<std::string> lines;
};

class CleanTest : public MessageLogTest, public ::testing::WithParamInterface<CleanCase> {};

// Control bytes and the colour escape (30) become spaces, so a reply cannot
// colour the log; a glyph reference stays whole when it names a code-page
// glyph and becomes one space otherwise, never stray characters.
TEST_P(CleanTest, ControlAndEscapeBytesBecomeSpaces) {
    log->addMessage(UString(GetParam().message));
    EXPECT_EQ(lines(), GetParam().lines) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Messages, CleanTest,
    ::testing::Values(CleanCase{"plain", "Connecting", {"Connecting"}},
                      CleanCase{"control bytes",
                                std::string("a\x01"
                                            "b\tc\nd\re\x7f",
                                            10),
                                {"a b c d e\x7f"}},
                      CleanCase{"line ends", "OK\r\n", {"OK"}},
                      CleanCase{"colour mark-up", "\x1e{FF0000}red", {" {FF0000}red"}},
                      CleanCase{"cut colour escape", "red\x1e", {"red"}},
                      CleanCase{"glyph reference", "\x1f\x81\x82x", {"\x1f\x81\x82x"}},
                      CleanCase{"glyph escape past the table", "x\x1f\xff\xffy", {"x y"}},
                      CleanCase{"glyph escape before ASCII",
                                "x\x1f"
                                "ab"
                                "cd",
                                {"x cd"}},
                      CleanCase{"cut glyph reference", "x\x1f\x81", {"x"}},
                      CleanCase{"zero byte inside", std::string("ab\0cd", 5), {"ab cd"}},
                      CleanCase{"bars break lines", "one|two||three", {"one", "two", "three"}},
                      CleanCase{"empty", "", {}}));

TEST_F(MessageLogTest, EveryMessageIsLoggedCleanedAfterThePrompt) {
    log->addMessage("Connecting to 127.0.0.1");
    log->addMessage("bad\x1e{00FF00}\x1f\x01\x02 %s%n reply\n");
    log->addMessage("");
    const std::string text = logText();
    EXPECT_NE(text.find("addMessage(): > Connecting to 127.0.0.1\n"), std::string::npos);
    EXPECT_NE(text.find("addMessage(): > bad {00FF00}  %s%n reply \n"), std::string::npos);
    EXPECT_NE(text.find("addMessage(): > \n"), std::string::npos);
    EXPECT_EQ(text.find('\x1e'), std::string::npos);
    EXPECT_EQ(text.find('\x1f'), std::string::npos);
}

TEST_F(MessageLogTest, WideMessageWrapsIntoSeveralLines) {
    log->_wrapWidth = widthOf("alpha beta");
    log->addMessage("alpha beta gamma delta epsilon");
    EXPECT_EQ(lines(), (std::vector<std::string>{"alpha beta", "gamma", "delta", "epsilon"}));
}

// A word that cannot be wrapped is cut where it would pass the wrap width,
// and no line grows beyond its byte bound.
TEST_F(MessageLogTest, LongLinesAreCut) {
    log->_wrapWidth = widthOf(std::string(20, 'x'));
    log->addMessage(UString("short " + std::string(60, 'x') + " end"));
    EXPECT_EQ(lines(), (std::vector<std::string>{"short", std::string(20, 'x'), "end"}));
    log->clear();
    log->_wrapWidth = 1;
    log->addMessage("wide");
    EXPECT_EQ(lines(), (std::vector<std::string>{"w"}));
    log->clear();
    log->_wrapWidth = 1000000;
    log->addMessage(UString(std::string(600, 'y')));
    EXPECT_EQ(lines(), (std::vector<std::string>{std::string(MessageLog::MAX_LINE_BYTES, 'y')}));
}

// The program's own "Connected to" line and a server's "Player joined" line,
// which reaches the log as a system message in the server's language, in
// one language each of the Western code page, Japanese and Korean.
class TranslatedLineTest : public MessageLogTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        MessageLogTest::SetUp();
        language = std::make_unique<Language>();
    }

    UString text(TextId number, const char* argument) const {
        return formatString(language->getTextIn(GetParam(), number), argument);
    }

    // As the system message carries it from the server to each client.
    static UString sentAsSystemMessage(UString message) {
        Packet packet(Packet::NETWORK, 2048);
        packet.doUString(message);
        packet.rewindToRead();
        UString received;
        packet.doUString(received, kSystemMessageBytes, Packet::TRANSLATED_TEXT);
        return received;
    }

    // The system message's limit.
    static constexpr int kSystemMessageBytes = 256;
    std::unique_ptr<Language> language;
};

TEST_P(TranslatedLineTest, ComesOutWhole) {
    const UString connected = text(TEXT_CONNECTEDTO, "127.0.0.1:1");
    const UString joined = text(TEXT_PLAYERJOINED, "Bob");
    const bool codePage = GetParam() >= JAPANESE;
    EXPECT_EQ(connected.find(char(TextSymbols::GLYPH_ESCAPE)) != UString::npos, codePage);
    log->addMessage(connected);
    log->addMessage(sentAsSystemMessage(joined));
    EXPECT_EQ(lines(), (std::vector<std::string>{connected.str(), joined.str()}));
}

// A line that the wrap cannot break is cut between two symbols, never inside
// a glyph reference, and keeps as many of them as fit.
TEST_P(TranslatedLineTest, WidthCutsNeverSplitACharacter) {
    const UString joined = text(TEXT_PLAYERJOINED, "Bob");
    for (int wrapWidth = 1; wrapWidth <= widthOf(joined.str()); wrapWidth += 5) {
        SCOPED_TRACE(wrapWidth);
        log->clear();
        log->_wrapWidth = wrapWidth;
        log->addMessage(joined);
        for (const std::string& line : lines()) {
            EXPECT_TRUE(holdsOnlyWholeSymbols(line)) << line;
            int end = 0;
            FontQuad::readSymbol(line.data(), int(line.size()), end);
            const bool oneSymbol = end + 1 == int(line.size());
            EXPECT_TRUE(widthOf(line) <= wrapWidth || oneSymbol) << line;
            EXPECT_NE(joined.find(UString(line)), UString::npos) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLineTest,
                         ::testing::Values(SPANISH, JAPANESE, KOREAN));

TEST_F(MessageLogTest, OldestLinesGoBeyondTheBound) {
    log->_maxLines = 4;
    for (const char* message : {"1", "2", "3", "4", "5"}) log->addMessage(message);
    EXPECT_EQ(lines(), (std::vector<std::string>{"2", "3", "4", "5"}));
    // One message of several lines pushes several old ones out.
    log->addMessage("6|7|8");
    EXPECT_EQ(lines(), (std::vector<std::string>{"5", "6", "7", "8"}));
}

// However many lines a caller asks for and however long a reply is, the log
// holds a bounded amount of text.
TEST_F(MessageLogTest, AFloodStaysBounded) {
    log->_maxLines = 1000000;
    for (int i = 0; i < 200; ++i) log->addMessage(formatString("line %d", i));
    EXPECT_EQ(log->_lines.size(), size_t(MessageLog::MAX_LINES_LIMIT));
    EXPECT_EQ(log->_lines.back(), UString("line 199"));
    log->clear();
    log->_wrapWidth = 1000000;
    std::string flood;
    for (int i = 0; i < 100000; ++i) flood += char(std::rand() & 0xFF);
    log->addMessage(UString(flood));
    size_t bytes = 0;
    for (const UString& line : log->_lines) {
        EXPECT_LE(line.length(), MessageLog::MAX_LINE_BYTES);
        EXPECT_TRUE(holdsOnlyWholeSymbols(line.str()));
        bytes += line.length();
    }
    EXPECT_LE(bytes, MessageLog::MAX_MESSAGE_BYTES);
    const std::string text = logText();
    const size_t start = text.rfind("addMessage(): > ");
    ASSERT_NE(start, std::string::npos);
    EXPECT_LE(text.size() - start, MessageLog::MAX_MESSAGE_BYTES + 20);
}

TEST_F(MessageLogTest, ClearForgetsEveryLine) {
    log->addMessage("one|two");
    log->clear();
    EXPECT_TRUE(log->_lines.empty());
    log->addMessage("three");
    EXPECT_EQ(lines(), (std::vector<std::string>{"three"}));
}

struct FadeCase {
    double now;
    float alpha;
};

class FadeTest : public MessageLogTest, public ::testing::WithParamInterface<FadeCase> {};

// Shown for 5 s: fully for 4 s after the message, then fading out over the
// last second; an empty message restarts the timer too.
TEST_P(FadeTest, FadesOverTheLastSecondOfItsShowTime) {
    log->_showTime = 5.0;
    setTime(10.0);
    log->addMessage("");
    EXPECT_EQ(log->_lastMessageTime, 10.0);
    setTime(GetParam().now);
    log->tick(0.0, 0.0);
    EXPECT_NEAR(log->_alphaFactor, GetParam().alpha, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Times, FadeTest,
                         ::testing::Values(FadeCase{10.0, 1.0f}, FadeCase{13.9, 1.0f},
                                           FadeCase{14.0, 1.0f}, FadeCase{14.25, 0.75f},
                                           FadeCase{14.5, 0.5f}, FadeCase{15.0, 0.0f},
                                           FadeCase{20.0, 0.0f}));

TEST_F(MessageLogTest, WithoutShowTimeTheLogNeverFades) {
    log->addMessage("x");
    setTime(1e6);
    log->tick(0.0, 0.0);
    EXPECT_EQ(log->_alphaFactor, 1.0f);
}

TEST_F(MessageLogTest, WithoutAFontLinesBreakAtBarsOnly) {
    global->_fontMedium = nullptr;
    MessageLog plain;
    EXPECT_EQ(plain._font, nullptr);
    EXPECT_EQ(plain._lineStep, 0.0f);
    plain.addMessage(UString("a b|c\x1e" + std::string(300, 'z')));
    ASSERT_EQ(plain._lines.size(), 2u);
    EXPECT_EQ(plain._lines[0], UString("a b"));
    EXPECT_EQ(plain._lines[1].length(), MessageLog::MAX_LINE_BYTES);
    plain.tick(0.0, 0.0);
    plain.draw();
}

}  // namespace

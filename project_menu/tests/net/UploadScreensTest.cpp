/*
 * Tests the two screens that send files to the web server, the high scores and the crash report,
 * both built around an upload part that holds the log, the request and the Next button. A test
 * opens a screen, clicks Next and runs frames until the outcome is reported. It then compares the
 * log lines and the parts that the fixture's server kept with what should have been sent. Where
 * the reply must be exact, late or absent, the host is pointed at a loopback responder or an
 * unused port before the screen opens.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include <fstream>
#include <string>
#include <vector>

#include "core/CrashFiles.h"
#include "files/FileSystem.h"
#include "input/KeyIndex.h"
#include "screens/ContextCrashReport.h"
#include "screens/ContextUploadScores.h"
#include "support/LoopbackResponder.h"
#include "support/UploadScreenFixture.h"

namespace {

// Since 251 is prime, the bytes repeat only after 251 places and take each value from 0 to 250,
// including zero and line ends, so text handling or a shifted copy shows up. Seed 1 begins 1, 132,
// 12, the last from (2 * 131 + 1) % 251.
std::string patterned(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + size_t(seed)) % 251);
    return bytes;
}

// Binary mode keeps line end bytes as they are. The temporary stream closes at the end of the
// statement, so the file is complete before a screen reads it.
void writeDisk(const UString& path, const std::string& bytes) {
    std::ofstream(path.c_str(), std::ios::binary) << bytes;
}

// No context lies beneath the screen, so a null top() means that it has closed.
class UploadScoresTest : public UploadScreenFixture {
protected:
    ContextUploadScores* open() { return openScreen<ContextUploadScores>(); }
};

TEST_F(UploadScoresTest, NextSendsTheWholeSettingsRecordOnceAndBecomesFinish) {
    global->_settings.addHighScore("Ada", 123456, 7, 1, true);
    ContextUploadScores* screen = open();
    clickNext();
    EXPECT_TRUE(screen->_upload._nextButton->bDisabled);
    // A second press meets a disabled button.
    clickNext();
    ASSERT_TRUE(frameUntilReported(screen->_upload));

    const std::vector<std::string> uploads = server->uploads("highscoreupload");
    // One upload after two clicks: the second sent nothing.
    ASSERT_EQ(uploads.size(), 1u);
    // Binding to the record type makes sizeof count the record alone, and the upload must match
    // its bytes just as they lie in memory.
    const HighScoreRecord& record = global->_settings;
    EXPECT_EQ(WebServerProcess::readPart(uploads[0], "01-HSTfile"),
              std::string(reinterpret_cast<const char*>(&record), sizeof record));
    EXPECT_EQ(WebServerProcess::readPart(uploads[0], "parts.txt"),
              "01-HSTfile\tHSTfile\tZRKXmasdemo.hst\n");

    const std::vector<std::string> shown = lines(screen->_upload);
    // Guards the end() - 4 below, which would be out of range in a shorter log.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(shown.end() - 4, shown.end()),
        (std::vector<std::string>{text(TEXT_STARTINGDOTS), text(TEXT_CONNECTED),
                                  "Stored as highscoreupload-1, 1 parts.", text(TEXT_DONEDOT)}));
    EXPECT_EQ(screen->_upload._nextButton->_caption, UString(text(TEXT_FINISH).c_str()));
    EXPECT_FALSE(screen->_upload._nextButton->bDisabled);
    // The same button, now Finish, closes the screen instead of sending again.
    clickNext();
    EXPECT_EQ(top(), nullptr);
}

// Both CR LF and a bare LF end a line, the last line end adds no empty line, and an empty body
// adds nothing between the two texts.
TEST_F(UploadScoresTest, TheRepliesLinesStandBetweenConnectedAndDone) {
    const struct {
        const char* body;
        std::vector<std::string> shown;
    } cases[] = {
        {"", {}},
        {"first\r\nsecond\nthird\n", {"first", "second", "third"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        LoopbackResponder responder(std::string("HTTP/1.0 200 OK\r\n\r\n") + c.body);
        WebServerSettings::setHost(formatString("127.0.0.1:%d", responder.port()).c_str());
        ContextUploadScores* screen = open();
        clickNext();
        ASSERT_TRUE(frameUntilReported(screen->_upload));
        std::vector<std::string> expected = {text(TEXT_STARTINGDOTS), text(TEXT_CONNECTED)};
        expected.insert(expected.end(), c.shown.begin(), c.shown.end());
        expected.push_back(text(TEXT_DONEDOT));
        const std::vector<std::string> shown = lines(screen->_upload);
        // Skips the three intro lines. The empty body leaves three lines to compare, the other one
        // six.
        EXPECT_EQ(std::vector<std::string>(shown.begin() + 3, shown.end()), expected);
        clickNext();
        EXPECT_EQ(top(), nullptr);
    }
}

TEST_F(UploadScoresTest, AFailedUploadSaysSoAndCannotBeRepeated) {
    WebServerSettings::setHost(
        formatString("127.0.0.1:%d", LoopbackResponder::unusedPort()).c_str());
    ContextUploadScores* screen = open();
    clickNext();
    ASSERT_TRUE(frameUntilReported(screen->_upload));
    const std::vector<std::string> shown = lines(screen->_upload);
    ASSERT_GE(shown.size(), 3u);
    // rfind from position 0 tests how the line starts; the error number after it is left open.
    EXPECT_EQ(shown[shown.size() - 3].rfind("Request failed (error ", 0), 0u)
        << shown[shown.size() - 3];
    EXPECT_EQ(shown[shown.size() - 2], text(TEXT_CHECKCONNECTION));
    EXPECT_EQ(shown.back(), text(TEXT_FAILED));
    EXPECT_TRUE(screen->_upload._nextButton->bDisabled);
    clickNext();
    // The click on the disabled button changes nothing, so the screen is still there for Escape to
    // close.
    EXPECT_EQ(top(), screen);
    pressKey(DIK_ESCAPE);
    EXPECT_EQ(top(), nullptr);
}

TEST_F(UploadScoresTest, CancelWhileTheRequestRunsClosesAtOnce) {
    // The answer is held back, so Cancel is sure to meet a running request.
    LoopbackResponder responder("HTTP/1.0 200 OK\r\n\r\nlate\n",
                                LoopbackResponder::Mode::AnswerWhenReleased);
    WebServerSettings::setHost(formatString("127.0.0.1:%d", responder.port()).c_str());
    ContextUploadScores* screen = open();
    clickNext();
    ASSERT_EQ(screen->_upload._request->status(), HttpUpload::STATUS_RUNNING);
    clickCancel();
    EXPECT_EQ(top(), nullptr);
    // The worker ends later with nobody to read its result.
    responder.release();
    EXPECT_FALSE(responder.request().empty());
}

class CrashReportUploadTest : public UploadScreenFixture {
protected:
    ContextCrashReport* open() {
        // Set before the screen is built; without a configured network its Next button would start
        // disabled.
        global->_settings.bNetworkConfigured = 1;
        return openScreen<ContextCrashReport>();
    }
};

TEST_F(CrashReportUploadTest, SendsTheCrashFilesUnderTheirBaseNamesAndDeletesThemOnFinish) {
    // The sizes add up to the figure in the log: 1234 + 45678 = 46912, shown with a thousands
    // comma.
    const std::string log = patterned(1234, 1);
    const std::string screenshot = patterned(45678, 2);
    writeDisk(getCrashLogPath(), log);
    writeDisk(getCrashScreenshotPath(), screenshot);
    ContextCrashReport* screen = open();
    clickNext();
    ASSERT_TRUE(frameUntilReported(screen->_upload));
    // The size and the request to wait stand together before the reply,
    // which on a fast machine may already follow them when the click's
    // frame ends.
    const std::vector<std::string> shown = lines(screen->_upload);
    const auto sending = std::find(shown.begin(), shown.end(),
                                   "Uploading error data (46,912 bytes).");
    ASSERT_NE(sending, shown.end());
    ASSERT_NE(sending + 1, shown.end());
    EXPECT_EQ(*(sending + 1), text(TEXT_ERRORREPORTPLEASEWAIT));
    EXPECT_EQ(shown.back(), text(TEXT_DONEDOT));

    const std::vector<std::string> uploads = server->uploads("crashreport");
    ASSERT_EQ(uploads.size(), 1u);
    // Parts are numbered in the order sent, and a file that does not exist takes no number. The
    // two text fields have nothing after their second tab because they carry no file name.
    EXPECT_EQ(WebServerProcess::readPart(uploads[0], "parts.txt"),
              "01-gameName\tgameName\t\n02-gameVersion\tgameVersion\t\n"
              "03-crashLog\tcrashLog\tcrash.ZRKXmasdemo.log\n"
              "04-crashScreenshot\tcrashScreenshot\tcrash.ZRKXmasdemo.jpg\n");
    EXPECT_EQ(WebServerProcess::readPart(uploads[0], "01-gameName"), "ZRKXmasdemo");
    EXPECT_EQ(WebServerProcess::readPart(uploads[0], "02-gameVersion"), "3.60");
    EXPECT_EQ(WebServerProcess::readPart(uploads[0], "03-crashLog"), log);
    EXPECT_EQ(WebServerProcess::readPart(uploads[0], "04-crashScreenshot"), screenshot);

    // The files stay until the screen goes.
    EXPECT_TRUE(fileExists(getCrashLogPath()));
    clickNext();
    EXPECT_EQ(top(), nullptr);
    EXPECT_FALSE(fileExists(getCrashLogPath()));
    EXPECT_FALSE(fileExists(getCrashScreenshotPath()));
}

TEST_F(CrashReportUploadTest, ALongFileSendsItsTailAndTheCutIsLogged) {
    // 100 bytes over the limit of 2097152 gives 2097252. As 100 is no multiple of 251, the tail
    // starts with byte 51 where the head starts with 3, so sending the wrong end would be noticed.
    const std::string recording = patterned(ContextCrashReport::MAX_FILE_BYTES + 100, 3);
    writeDisk(getCrashLogPath(), "short");
    writeDisk(getRecordingFilePath(), recording);
    ContextCrashReport* screen = open();
    clickNext();
    ASSERT_TRUE(frameUntilReported(screen->_upload));
    const std::vector<std::string> uploads = server->uploads("crashreport");
    ASSERT_EQ(uploads.size(), 1u);
    // With no screenshot on disk the recording moves up to number 04, and its first 100 bytes are
    // the ones left out.
    EXPECT_EQ(WebServerProcess::readPart(uploads[0], "04-crashNetTraffic"), recording.substr(100));
    EXPECT_NE(logText().find("crashNetTraffic: sending the last 2097152 of 2097252 bytes."),
              std::string::npos);
}

}  // namespace

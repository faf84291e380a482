/*
 * Drives the network wizard by clicks and frames while a web server process or a canned responder
 * on the loopback interface plays the remote side. SetUp puts a plain context under the wizard and
 * stores a recognisable match server address. A test points WebServerSettings at its own server
 * before it opens the page, clicks Next and, unless it leaves early, runs frames until the page
 * has taken in the result. It then looks at the page's log, the stored address and the context on
 * top of the stack. The web host and the LAN discovery address are static settings, so TearDown
 * puts their defaults back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "input/KeyIndex.h"
#include "net/HttpUpload.h"
#include "net/LanDiscoverySettings.h"
#include "net/NetAddress.h"
#include "net/WebServerSettings.h"
#include "screens/ContextHelp.h"
#include "screens/ContextNetConfig.h"
#include "screens/ContextNetCountry.h"
#include "screens/ContextNetSpeedTest.h"
#include "screens/ContextNetWizard.h"
#include "shell/MatchServerAddress.h"
#include "support/LoopbackResponder.h"
#include "support/ScreenFixture.h"
#include "support/WebServerProcess.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuCheckBox.h"
#include "widgets/MessageLog.h"

namespace {

using namespace std::chrono_literals;

// Where clickAt and the pointer aim; a page that moves its buttons makes the clicks miss. The
// later pages are clicked at kNext as well, and on the last one that click is Finish.
const Vec3 kNext(300, -250, 0);
const Vec3 kCancel(-300, -250, 0);
const Vec3 kHelp(0, -250, 0);
// An address that the tests expect to be replaced or cleared.
const NetAddress kEarlierServer(0x09090909u, 99);

// The wizard's first page against a web server on 127.0.0.1, with the LAN
// discovery port on the loopback broadcast address.
class NetWizardTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        textures->add("percentageBar", 256, 32, 2);
        textures->add("explosion", 16, 16, 1);
        textures->add("worldmap", 512, 256, 1);
        textures->add("pushpin", 16, 16, 2);
        textures->add("crosshair", 32, 32, 1);
        LanDiscoverySettings::setAddress(
            NetAddress(0x7FFFFFFFu, uint16_t(LoopbackResponder::unusedPort())));
        // The stack deletes it with the application object, before the engine.
        base = new Context();
        base->bDeleteWhenFinished = true;
        stack().pushContext(base);
        // In a window the first Next starts the test at once. Tests about full screen set the flag
        // again before they open the wizard.
        settings().bFullscreen = 0;
        MatchServerAddress::store(settings(), kEarlierServer);
        frame();
    }

    // The host and the discovery address outlive the fixture; left as they are, a later test would
    // talk to a server that has gone.
    void TearDown() override {
        ScreenFixture::TearDown();
        WebServerSettings::setHost(WebServerSettings::DEFAULT_HOST);
        LanDiscoverySettings::setAddress(
            NetAddress(LanDiscoverySettings::DEFAULT_IP, LanDiscoverySettings::DEFAULT_PORT));
    }

    // A reference to the live record, so what a test writes here is what the pages read.
    HighScoreFile& settings() { return global->_settings; }

    // The frame after the push lets the page run once before a test looks at it. Callers use the
    // pointer only to inspect the page and do not delete it.
    ContextNetWizard* openWizard() {
        auto* wizard = new ContextNetWizard();
        stack().pushContext(wizard);
        frame();
        return wizard;
    }

    // Frames, a little apart in real time, until the test has ended and Next
    // is usable again; false when it did not end in time.
    bool runUntilEnded(ContextNetWizard* wizard) {
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < limit) {
            frame();
            // Next is also enabled before the test starts, so the button alone would report an end
            // too early; a request must exist as well. A failed connection counts as ended too.
            if (wizard->_request && !wizard->_nextButton->bDisabled) return true;
            // The reply comes in real time from another thread, which frames run back to back
            // would not wait for.
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // Copies the text, so the result stays as it was while later frames add to the log.
    static std::vector<std::string> lines(const ContextNetWizard* wizard) {
        std::vector<std::string> out;
        for (const UString& line : wizard->_log->_lines) out.push_back(line.str());
        return out;
    }

    // Looks for a part of a line, so a case can name just the words that matter.
    static bool contains(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    Context* base = nullptr;
};

// The kind selects the server's answer. The shown texts must appear in the log, but it may hold
// others; an empty list asks for none. Success means that the server answered properly, not that
// it sent an address: "text" succeeds and still leaves the address cleared.
struct ReplyCase {
    const char* kind;
    bool bSucceeds;
    std::vector<std::string> shown;
};

// Whatever the server answers, the page ends its test, shows only cleaned
// lines and keeps an address only when the reply was one.
TEST_F(NetWizardTest, EveryReplyEndsTheTestWithCleanLines) {
    const std::vector<ReplyCase> cases = {
        {"address", true, {}},
        {"text", true, {"Server is busy.", "Please try again later."}},
        {"missing", false, {"Failed with HTTP status code 404 (Not Found)"}},
        {"noheader", false, {}},
        {"huge", false, {}},
        {"control", true, {"Lineone", "Line[2Jtwo"}},
    };
    for (const ReplyCase& reply : cases) {
        SCOPED_TRACE(reply.kind);
        WebServerProcess server(reply.kind);
        ASSERT_TRUE(server.isListening());
        WebServerSettings::setHost(server.host());
        // Needed in every pass: after "text" has cleared the address, "missing" would otherwise
        // find 0 already there and prove nothing.
        MatchServerAddress::store(settings(), kEarlierServer);
        ContextNetWizard* wizard = openWizard();
        // The button goes down: the test starts in that frame, and a local
        // server may answer before the next one.
        pointer = kNext;
        frame({}, true);
        EXPECT_TRUE(wizard->_nextButton->bDisabled) << "Next while the test runs";
        // A frame without the button held, which completes the click.
        frame();
        ASSERT_TRUE(runUntilEnded(wizard));
        const std::vector<std::string> shown = lines(wizard);
        const NetAddress stored = MatchServerAddress::read(settings());
        if (std::string(reply.kind) == "address") {
            EXPECT_EQ(stored.toString(), UString(WebServerProcess::MATCHMAKER));
        } else {
            EXPECT_EQ(stored.getIP(), 0u);
            EXPECT_EQ(stored.getPort(), 0);
        }
        // Compared with the flag rather than just expected, so a success must also lack the
        // failure text and a failure the success texts.
        EXPECT_EQ(contains(shown, "Connection test was successful."), reply.bSucceeds);
        EXPECT_EQ(contains(shown, "Done."), reply.bSucceeds);
        EXPECT_EQ(contains(shown, "Please check your internet connection"), !reply.bSucceeds);
        for (const std::string& text : reply.shown) EXPECT_TRUE(contains(shown, text)) << text;
        for (const std::string& line : shown) {
            EXPECT_LE(line.size(), MessageLog::MAX_LINE_BYTES);
            // Where char is signed, a byte such as 0xE9 would compare as -23 and fail; the cast
            // makes it 233.
            for (char c : line) EXPECT_GE(static_cast<unsigned char>(c), 32u) << line;
        }
        // The next pass opens its wizard over the same base, so this one has to be gone first.
        pressKey(DIK_ESCAPE);
        ASSERT_EQ(top(), base);
    }
}

TEST_F(NetWizardTest, AddressReplyShowsNoReplyLinesAndLeadsToTheSpeedTest) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    WebServerSettings::setHost(server.host());
    ContextNetWizard* wizard = openWizard();
    // The intro has five lines, the second of them empty. Exactly eight after the test means that
    // the address in the reply was not shown.
    const size_t introLines = 5;
    ASSERT_EQ(wizard->_log->_lines.size(), introLines);
    EXPECT_EQ(wizard->_log->_lines[1], UString()) << "a gap after the first line";
    clickAt(kNext);
    ASSERT_TRUE(runUntilEnded(wizard));
    const std::vector<std::string> shown = lines(wizard);
    ASSERT_EQ(shown.size(), introLines + 3);
    EXPECT_EQ(shown[introLines], "Starting...");
    EXPECT_EQ(shown[introLines + 1], "Connection test was successful.");
    EXPECT_EQ(shown[introLines + 2], "Done.");
    EXPECT_NE(server.log().find("POST /zrk/nettest.php -> 200"), std::string::npos);
    clickAt(kNext);
    EXPECT_NE(dynamic_cast<ContextNetSpeedTest*>(top()), nullptr);
    // The speed test takes the wizard's place instead of merely covering it.
    EXPECT_TRUE(wizard->bFinished);
}

// The worker keeps its own copies: the page may go while it waits for a
// reply that comes later.
TEST_F(NetWizardTest, CancelWhileTheRequestRunsClosesTheWizard) {
    // The responder holds its answer until release(), so the request is certain to be still
    // running when Cancel is clicked.
    LoopbackResponder responder("HTTP/1.0 200 OK\r\n\r\n1.2.3.4:5678\n",
                                LoopbackResponder::Mode::AnswerWhenReleased);
    WebServerSettings::setHost(UString("127.0.0.1:") + std::to_string(responder.port()).c_str());
    ContextNetWizard* wizard = openWizard();
    clickAt(kNext);
    ASSERT_NE(wizard->_request, nullptr);
    frame();
    EXPECT_EQ(wizard->_request->status(), HttpUpload::STATUS_RUNNING);
    clickAt(kCancel);
    EXPECT_EQ(top(), base);
    responder.release();
    // The worker's request arrives complete, with the game version as a form field, although the
    // page that started it has closed.
    EXPECT_NE(responder.request().find("name=\"gameVersion\"\r\n\r\n3.60\r\n"), std::string::npos);
    EXPECT_TRUE(responder.waitForClientClose());
    EXPECT_EQ(MatchServerAddress::read(settings()).getPort(), kEarlierServer.getPort());
}

TEST_F(NetWizardTest, FailedConnectionStillLeadsOnAndClearsTheAddress) {
    // Nothing listens on this port, so the connection itself fails and no reply comes.
    WebServerSettings::setHost(UString("127.0.0.1:") +
                               std::to_string(LoopbackResponder::unusedPort()).c_str());
    ContextNetWizard* wizard = openWizard();
    clickAt(kNext);
    ASSERT_TRUE(runUntilEnded(wizard));
    EXPECT_TRUE(contains(lines(wizard), "You can continue"));
    // A failed test drops the old port 99 too, so no stale server is kept.
    EXPECT_EQ(MatchServerAddress::read(settings()).getPort(), 0);
    clickAt(kNext);
    EXPECT_NE(dynamic_cast<ContextNetSpeedTest*>(top()), nullptr);
}

// In full screen with the box ticked, the first Next only switches to a
// window; the test starts at the second; leaving puts full screen back.
TEST_F(NetWizardTest, DesktopBoxSwitchesToAWindowForTheTest) {
    WebServerSettings::setHost(UString("127.0.0.1:") +
                               std::to_string(LoopbackResponder::unusedPort()).c_str());
    // Both flags are set before the wizard is opened, because the box is already shown and ticked
    // when the page first stands there.
    settings().bNetworkConfigured = 0;
    settings().bFullscreen = 1;
    ContextNetWizard* wizard = openWizard();
    EXPECT_FALSE(wizard->_desktopBox->bHidden);
    EXPECT_EQ(wizard->_runOnDesktop, 1);
    clickAt(kNext);
    EXPECT_EQ(wizard->_request, nullptr);
    EXPECT_EQ(settings().bFullscreen, 0);
    EXPECT_TRUE(wizard->_desktopBox->bHidden);
    clickAt(kNext);
    EXPECT_NE(wizard->_request, nullptr);
    // Leaves while the test may still be running; full screen has to return in that case too.
    pressKey(DIK_ESCAPE);
    EXPECT_EQ(top(), base);
    EXPECT_EQ(settings().bFullscreen, 1);
}

TEST_F(NetWizardTest, WindowedOrConfiguredGameStartsTheTestAtTheFirstNext) {
    WebServerSettings::setHost(UString("127.0.0.1:") +
                               std::to_string(LoopbackResponder::unusedPort()).c_str());
    // The pair 0, 0 is a window, where the box is hidden. The pair 1, 1 is a configured game in
    // full screen: the box shows, but the first Next keeps full screen and starts the test.
    for (const auto& [fullScreen, configured] : {std::pair<int, int>{0, 0}, {1, 1}}) {
        settings().bFullscreen = uint8_t(fullScreen);
        settings().bNetworkConfigured = uint8_t(configured);
        ContextNetWizard* wizard = openWizard();
        EXPECT_EQ(wizard->_desktopBox->bHidden, fullScreen == 0);
        clickAt(kNext);
        EXPECT_NE(wizard->_request, nullptr);
        EXPECT_EQ(settings().bFullscreen, fullScreen);
        pressKey(DIK_ESCAPE);
    }
}

TEST_F(NetWizardTest, HelpOpensOverTheRunningTestAndItsResultWaits) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    WebServerSettings::setHost(server.host());
    ContextNetWizard* wizard = openWizard();
    clickAt(kNext);
    clickAt(kHelp);
    ASSERT_NE(dynamic_cast<ContextHelp*>(top()), nullptr);
    const auto limit = std::chrono::steady_clock::now() + 20s;
    // Watches the request itself. runUntilEnded would wait its full 20 seconds here, since the
    // covered page cannot enable Next.
    while (wizard->_request->status() == HttpUpload::STATUS_RUNNING &&
           std::chrono::steady_clock::now() < limit) {
        frame();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(wizard->_nextButton->bDisabled) << "the covered page does not tick";
    // Closes only the help; the wizard then ticks again and takes in the waiting result.
    pressKey(DIK_ESCAPE);
    ASSERT_TRUE(runUntilEnded(wizard));
    EXPECT_EQ(MatchServerAddress::read(settings()).toString(),
              UString(WebServerProcess::MATCHMAKER));
}

// The whole wizard: the test, the speed test, the configuration and the map;
// Finish takes every page off the stack and marks the network configured.
TEST_F(NetWizardTest, FinishEndsTheWholeWizardWithTheNetworkConfigured) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    WebServerSettings::setHost(server.host());
    settings().bNetworkConfigured = 0;
    ContextNetWizard* wizard = openWizard();
    clickAt(kNext);
    ASSERT_TRUE(runUntilEnded(wizard));
    clickAt(kNext);
    engine()._fps = 60.0;
    auto* speed = dynamic_cast<ContextNetSpeedTest*>(top());
    ASSERT_NE(speed, nullptr);
    // Applying the settings restarted the frame timer.
    setFrameLength(kFrame);
    // Gives the speed test 200 frames of fixed length to run before Next is clicked.
    for (int i = 0; i < 200; ++i) frame();
    clickAt(kNext);
    ASSERT_NE(dynamic_cast<ContextNetConfig*>(top()), nullptr);
    clickAt(kNext);
    ASSERT_NE(dynamic_cast<ContextNetCountry*>(top()), nullptr);
    clickAt(Vec3(128, 64, 0));
    frame();
    // Picking a place on the map does not yet count as configured; the flag changes only with the
    // click on Finish.
    EXPECT_EQ(settings().bNetworkConfigured, 0);
    clickAt(kNext);
    EXPECT_EQ(top(), base);
    EXPECT_EQ(settings().bNetworkConfigured, 1);
    // The address found on the first page is still stored after the three pages that follow.
    EXPECT_EQ(MatchServerAddress::read(settings()).toString(),
              UString(WebServerProcess::MATCHMAKER));
}

}  // namespace

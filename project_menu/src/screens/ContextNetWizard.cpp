/*
 * Runs the connection test that opens the network wizard and remembers the matchmaking server it
 * finds. The Next button drives the page through its steps, and the presence of the request tells
 * onNext() whether the test has been started. While a request exists each tick polls it; its end
 * writes to the log, stores or clears the server address and enables Next again. The full-screen
 * mode found on opening is kept aside, since the test may run in a window.
 */
#include "screens/ContextNetWizard.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/Jex.h"
#include "core/Logger.h"
#include "gfx/Camera.h"
#include "gfx/FontQuad.h"
#include "net/HttpUpload.h"
#include "net/LanDiscoverySettings.h"
#include "net/NetAddress.h"
#include "net/WebServerSettings.h"
#include "screens/ContextHelp.h"
#include "screens/ContextNetSpeedTest.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/MatchServerAddress.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuCheckBox.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MessageLog.h"

namespace {

const char kNetTestPath[] = "/zrk/nettest.php";
constexpr float kDesktopBoxLift = 100.0f;
// A reply that is not an address is shown line by line; past these lines it
// would only scroll the earlier ones away and flood the program's log.
constexpr size_t kMaxReplyLines = 8;

// The port of the LAN discovery is opened for as long as the request starts,
// so that a firewall asks the player now rather than during a game. Nothing
// is sent or received on it, and a port that is taken is only logged.
void touchDiscoveryPort() {
    const uint16_t port = LanDiscoverySettings::address().getPort();
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        logComponent("touchDiscoveryPort", formatString("No socket: %s", strerror(errno)));
        return;
    }
    // The braces zero the whole structure, so the members not set below do not hold stray bytes.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        logComponent("touchDiscoveryPort",
                     formatString("Port %d is in use (%s); going on.", int(port), strerror(errno)));
    }
    // Reached whether or not the bind succeeded, so the descriptor is released on both paths.
    close(fd);
}

}  // namespace

ContextNetWizard::ContextNetWizard() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    HighScoreFile& settings = GLOBAL->_settings;
    // Saved before anything on this page can change the flag; onNext() and the destructor both
    // restore from it.
    _wasFullScreen = settings.bFullscreen;
    _runOnDesktop = settings.bNetworkConfigured ? 0 : 1;
    const float halfHeight = Camera::halfHeight();
    MenuScreenLayout::addTitle(this, TEXT_NETWORKWIZARD);
    _log = new MessageLog();
    _log->centreOnView();
    _log->addMessage(MenuScreenLayout::text(TEXT_NETTESTINTRO1));
    _log->addBlankLine();
    for (TextId line : {TEXT_NETTESTINTRO2, TEXT_NETTESTINTRO3, TEXT_NETTESTINTRO4})
        _log->addMessage(MenuScreenLayout::text(line));
    addChild(_log);
    MenuScreenLayout::addBackButton(this, TEXT_CANCEL);
    _nextButton =
        MenuScreenLayout::addBottomButton(this, MenuScreenLayout::rightButtonX(), TEXT_NEXT);
    _helpButton = MenuScreenLayout::addBottomButton(this, 0.0f, TEXT_HELP);
    // The box edits _runOnDesktop through the pointer, so onNext() reads the player's choice
    // straight from the member.
    _desktopBox =
        new MenuCheckBox(MenuScreenLayout::rightButtonX(), kDesktopBoxLift - halfHeight, 0.0f,
                         MenuScreenLayout::text(TEXT_RUNTESTONDESKTOP),
                         MenuScreenLayout::text(TEXT_RUNTESTONDESKTOPHINT), &_runOnDesktop);
    _desktopBox->setWidth(MenuScreenLayout::BOTTOM_BUTTON_WIDTH);
    // In a window there is no mode to switch, so the choice is neither shown nor usable.
    if (!settings.bFullscreen) {
        _desktopBox->bDisabled = true;
        _desktopBox->bHidden = true;
    }
    addChild(_desktopBox);
}

// Restoring here covers a page that is cancelled while the game is still in the window for the
// test.
ContextNetWizard::~ContextNetWizard() {
    cancelRequest();
    GLOBAL->_settings.bFullscreen = _wasFullScreen;
    GLOBAL->applySettings();
}

void ContextNetWizard::cancelRequest() {
    _request.reset();
}

void ContextNetWizard::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    // Polled before Next is looked at, so a result that has arrived is logged and stored before a
    // press can lead on.
    pollRequest();
    if (_nextButton->consumeActivated()) onNext();
    if (_helpButton->consumeActivated()) GLOBAL->_contextManager->pushContext(new ContextHelp());
}

// Handles a request that has ended and leaves a running one alone, with Next still disabled. The
// ended request is not dropped, because onNext() takes its presence as the sign that the test was
// run.
void ContextNetWizard::pollRequest() {
    if (!_request) return;
    switch (_request->poll()) {
        case HttpUpload::STATUS_FAILED:
            showFailure();
            break;
        case HttpUpload::STATUS_DONE:
            showReply();
            break;
        default:
            return;
    }
    _nextButton->bDisabled = false;
}

// The stored server address is cleared so that one from an earlier test is not kept after a failed
// request.
void ContextNetWizard::showFailure() {
    _log->addMessage(_request->errorText());
    _log->addMessage(MenuScreenLayout::text(TEXT_CHECKCONNECTION));
    _log->addMessage(MenuScreenLayout::text(TEXT_NETTESTFAIL1));
    MatchServerAddress::clear(GLOBAL->_settings);
}

// A request that ended well may still carry a text that is no address. Such a reply goes to the
// log, so of 12 lines those with index 0 to 7 appear, and the stored address is cleared.
void ContextNetWizard::showReply() {
    _log->addMessage(MenuScreenLayout::text(TEXT_NETTESTSUCCESS));
    NetAddress server;
    if (NetAddress::readDotted(_request->responseText(), server)) {
        MatchServerAddress::store(GLOBAL->_settings, server);
    } else {
        const auto& lines = _request->responseLines();
        for (size_t i = 0; i < lines.size() && i < kMaxReplyLines; ++i) _log->addMessage(lines[i]);
        MatchServerAddress::clear(GLOBAL->_settings);
    }
    _log->addMessage(MenuScreenLayout::text(TEXT_DONEDOT));
}

// The same button has up to three meanings. In full screen with the box ticked, the first press
// switches to a window, the second finds the flag at 0 and starts the test, and the third finds
// the request and opens the speed test. In a window, or with the box unticked, the first press
// starts the test at once.
void ContextNetWizard::onNext() {
    HighScoreFile& settings = GLOBAL->_settings;
    if (_request) {
        bFinished = true;
        // The player's mode returns before the speed test is created, so the frame rate is
        // measured in the mode the game will use.
        settings.bFullscreen = _wasFullScreen;
        GLOBAL->applySettings();
        GLOBAL->_contextManager->pushContext(new ContextNetSpeedTest());
        return;
    }
    // The choice is taken at this press, so the box goes before the mode can change.
    _desktopBox->bDisabled = true;
    _desktopBox->bHidden = true;
    if (_runOnDesktop && settings.bFullscreen) {
        // The test starts at the next Next, in the window.
        settings.bFullscreen = 0;
        GLOBAL->applySettings();
        return;
    }
    startTest();
}

void ContextNetWizard::startTest() {
    // Without this, a press during the request would find _request set and leave the page before
    // the result. pollRequest() enables the button again.
    _nextButton->bDisabled = true;
    _log->addMessage(MenuScreenLayout::text(TEXT_STARTINGDOTS));
    touchDiscoveryPort();
    const HighScoreFile& settings = GLOBAL->_settings;
    _request = std::make_unique<HttpUpload>(WebServerSettings::host(), kNetTestPath);
    // The size of the record's field is passed along with its start, to bound the text that is
    // read.
    const UString gameName = UString::fromField(settings.gameName, sizeof settings.gameName);
    const UString version = UString::fromField(settings.version, sizeof settings.version);
    _request->addField("gameName", UString(), gameName.data(), int32_t(gameName.length()));
    _request->addField("gameVersion", UString(), version.data(), int32_t(version.length()));
    // The fields are added first, so that the request starts with its contents complete.
    _request->start();
}

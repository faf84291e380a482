#pragma once

#include <cstdint>
#include <memory>

#include "core/UString.h"
#include "shell/ContextMenuScreen.h"

class HttpUpload;
class MenuButton;
class MenuCheckBox;
class MessageLog;

// The first page of the network wizard: Next starts the connection test, a
// request to the web server whose reply names the matchmaking server; once
// the test has ended, successfully or not, Next leads to the speed test.
// With the game in full screen and the box ticked, the first Next only
// switches to a window for the test; the page puts the player's mode back
// when it goes.
//
// Each page of the wizard finishes itself when it pushes the next one, so
// that Cancel or Escape on any page, or Finish on the last, takes the whole
// wizard off the stack in one frame.
class ContextNetWizard : public ContextMenuScreen {
public:
    ContextNetWizard();
    // Drops the request, then puts back the full-screen flag and applies the
    // settings.
    ~ContextNetWizard() override;

    // The children tick, then the request's result, Next and Help.
    void tickContents(double t, double dt) override;
    // Forgets the request. The worker of a running one finishes on its own
    // copies and touches nothing of the page.
    void cancelRequest();

    MessageLog* _log = nullptr;
    std::unique_ptr<HttpUpload> _request;
    MenuButton* _nextButton = nullptr;
    MenuButton* _helpButton = nullptr;
    MenuCheckBox* _desktopBox = nullptr;
    uint8_t _wasFullScreen = 0;
    // Edited by the box: ticked while the network has never been configured.
    uint8_t _runOnDesktop = 0;

private:
    void pollRequest();
    void onNext();
    void startTest();
    void showFailure();
    void showReply();
};

/*
 * Builds the settings menu shown before a two-player, LAN or internet session and hands over to
 * the session screen. The widgets get pointers into the current profile, the global settings and
 * this screen's own flag, so a choice is stored as it is made and nothing is gathered when Next is
 * pressed. A tick runs the children and then polls the buttons; onNext either puts up a message
 * box and stays, or finishes this screen and pushes the ContextNetManager.
 */
#include "session/ContextNetOptions.h"

#include "core/Jex.h"
#include "net/NetHost.h"
#include "screens/ContextNetWizard.h"
#include "session/ContextNetManager.h"
#include "session/MasterServerRoute.h"
#include "session/MenuScreenParts.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/ContextMessageBox.h"
#include "widgets/FramePanelAnimated.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuButtonBack.h"
#include "widgets/MenuCheckBox.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MenuTextChoice.h"
#include "widgets/MenuTextField.h"

namespace {

constexpr float kDifficultyY = 100.0f;
constexpr float kSecondRowY = 50.0f;
constexpr float kPanelY = -100.0f;
constexpr float kPanelWidth = 320.0f;
constexpr float kPanelHeight = 160.0f;
constexpr float kCheckBoxX = -103.0f;
constexpr float kCheckBoxY = -100.0f;
constexpr int32_t kLastRange = 2;

}  // namespace

ContextNetOptions::ContextNetOptions(int32_t gametype, bool bFriendsGame)
    : _gametype(gametype), _bFriendsGame(bFriendsGame) {
    using Parts = MenuScreenParts;
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    addChild(Parts::title(TEXT_NETOPTIONSTITLE));
    Profile& profile = GLOBAL->_profiles.getCurrent();
    const bool bUnlocked = profile.switches[Profile::UNLOCKABLEDIFFICULTY2] != 0;
    // A profile without the unlock may still hold difficulty 2, so the value is lowered before the
    // choice below is built with 1 as its upper limit: 2 becomes 1, while 0 and 1 stay.
    if (!bUnlocked && profile.difficulty > 1) profile.difficulty = 1;
    addChild(new MenuTextChoice(0.0f, kDifficultyY, 0.0f,
                                MenuScreenLayout::text(TEXT_NETOPTIONSDIFFICULTY),
                                MenuScreenLayout::text(TEXT_NETOPTIONSDIFFICULTYHINT),
                                &profile.difficulty, 0, bUnlocked ? 2 : 1, TEXT_ENUMDIFFICULTY0));
    if (_gametype == NetHost::GAME_INTERNET) addInternetOptions();
    addChild(Parts::backButton(TEXT_BACK));
    _nextButton = Parts::nextButton();
    addChild(_nextButton);
}

ContextNetOptions::~ContextNetOptions() = default;

void ContextNetOptions::addInternetOptions() {
    // The keyword and the search range go to the global settings, whereas the do-not-match flag
    // lives in this screen and goes with it.
    HighScoreFile& settings = GLOBAL->_settings;
    if (_bFriendsGame) {
        addChild(new MenuTextField(0.0f, kSecondRowY, 0.0f,
                                   MenuScreenLayout::text(TEXT_NETOPTIONSKEYWORD),
                                   MenuScreenLayout::text(TEXT_NETOPTIONSKEYWORDHINT),
                                   settings.gameKeyword, KEYWORD_LENGTH));
    } else {
        auto* panel = new FramePanelAnimated(0.0f, kPanelY, 0.0f,
                                             MenuScreenLayout::text(TEXT_ADVANCEDOPTIONS),
                                             kPanelWidth, kPanelHeight, false);
        auto* ignore = new MenuCheckBox(
            kCheckBoxX, kCheckBoxY, 0.0f, MenuScreenLayout::text(TEXT_NETOPTIONSDONOTMATCH),
            MenuScreenLayout::text(TEXT_NETOPTIONSDONOTMATCHHINT), &_bDoNotMatch);
        ignore->_captionLocation = MenuItem::CAPTION_RIGHT;
        panel->addChild(ignore);
        addChild(panel);
        addChild(new MenuTextChoice(0.0f, kSecondRowY, 0.0f,
                                    MenuScreenLayout::text(TEXT_NETOPTIONSRANGE),
                                    MenuScreenLayout::text(TEXT_NETOPTIONSRANGEHINT),
                                    &settings.searchRange, 0, kLastRange, TEXT_ENUMNETRANGE0));
    }
    _wizardButton = new MenuButton(0.0f, MenuScreenLayout::bottomRowY(), 0.0f,
                                   MenuScreenLayout::text(TEXT_NETWORKWIZARDDOTS), UString());
    addChild(_wizardButton);
}

void ContextNetOptions::tickContents(double t, double dt) {
    // Next stays disabled while the keyword is empty, that is, while its first character is zero.
    // The flag is set before the children tick, so a first character typed in this tick frees the
    // button in the next one.
    if (_bFriendsGame) _nextButton->bDisabled = GLOBAL->_settings.gameKeyword[0] == 0;
    Context::tickContents(t, dt);
    // Only addInternetOptions creates this button; for the other games the pointer stays null.
    if (_wizardButton && _wizardButton->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextNetWizard());
    if (_nextButton->consumeActivated()) onNext();
}

void ContextNetOptions::onNext() {
    const NetAddress server = MasterServerRoute::masterServerAddress();
    // A default-constructed address stands for "no matchmaking server known". The two-player and
    // LAN games do not need one and pass the test below regardless.
    const NetAddress none;
    if (_gametype == NetHost::GAME_INTERNET && server.sameEndpoint(none)) {
        auto* box = new ContextMessageBox();
        box->_text = MenuScreenLayout::text(TEXT_NETGAMESUNAVAILABLE);
        box->layout();
        GLOBAL->_contextManager->pushContext(box);
        // Returning before bFinished is set keeps this screen and its choices beneath the message
        // box.
        return;
    }
    bFinished = true;
    GLOBAL->_contextManager->pushContext(
        new ContextNetManager(_gametype, _bFriendsGame, _bDoNotMatch != 0));
}

#include "menu/ContextMain.h"

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "gfx/JexGraphics.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "menu/ContextBackdrop.h"
#include "menu/ContextCredits.h"
#include "menu/ContextHighScores.h"
#include "menu/ContextSnow.h"
#include "menu/MenuButton.h"
#include "menu/MenuButtonBack.h"
#include "menu/MenuButtonLink.h"
#include "menu/PlayerGreeting.h"
#include "menu/TitleLogo.h"
#include "net/WebServerSettings.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"

namespace {

constexpr int kBottomButtonWidth = 160;
constexpr float kBottomButtonInset = 100.0f;
constexpr float kBottomButtonLift = 50.0f;
constexpr float kFirstButtonY = -50.0f;
constexpr float kButtonPitch = 50.0f;
constexpr float kLogoDrop = 100.0f;
constexpr float kLogoScale = 0.75f;

UString text(TextId id) {
    return UString(JEX->_language->getText(id));
}

int halfViewWidth() {
    return JEX->_graphics ? JEX->_graphics->fovWidth / 2 : 400;
}

int halfViewHeight() {
    return JEX->_graphics ? JEX->_graphics->fovHeight / 2 : 300;
}

}  // namespace

ContextMain::ContextMain() {
    bDeleteWhenFinished = true;
    bConfirmEscape = true;
    _background = GLOBAL->_backdrop;
    _foreground = GLOBAL->_snow;
    const float halfWidth = float(halfViewWidth());
    const float halfHeight = float(halfViewHeight());
    auto* logo = new TitleLogo(true);
    logo->position = Vec3(0.0f, halfHeight - kLogoDrop, 0.0f);
    logo->setScale(kLogoScale);
    addChild(logo);
    addChild(new PlayerGreeting());
    MenuButton** buttons[] = {&_startGameButton, &_highScoresButton, &_optionsButton,
                              &_creditsButton};
    const TextId captions[] = {TEXT_STARTGAME, TEXT_HIGHSCORES, TEXT_OPTIONSDOTS, TEXT_CREDITS};
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = new MenuButton(0.0f, kFirstButtonY - kButtonPitch * float(i), 0.0f,
                                     text(captions[i]), UString());
        addChild(*buttons[i]);
    }
    _optionsButton->bDisabled = true;
    auto* link = new MenuButtonLink(halfWidth - kBottomButtonInset, kBottomButtonLift - halfHeight,
                                    0.0f, text(TEXT_WEBSITE), text(TEXT_WEBSITEHINT));
    link->_webAddress = "http://" + WebServerSettings::host() + "/";
    link->setWidth(kBottomButtonWidth);
    addChild(link);
    auto* quit = new MenuButtonBack(kBottomButtonInset - halfWidth, kBottomButtonLift - halfHeight,
                                    0.0f, text(TEXT_QUIT), UString());
    quit->setWidth(kBottomButtonWidth);
    addChild(quit);
}

ContextMain::~ContextMain() = default;

void ContextMain::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    // Shift may be held as well.
    const JexInput* input = JEX->_input;
    if (input && input->_keys[DIK_X] && input->_modifierState == MODIFIER_CTRL_ALT)
        JEX_ERROR("Crash requested.");
    if (_startGameButton->consumeActivated()) onStartGame();
    if (_highScoresButton->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextHighScores());
    if (_creditsButton->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextCredits());
}

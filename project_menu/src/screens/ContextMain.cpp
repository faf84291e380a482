/*
 * Puts together the main menu and turns button presses into new screens. The constructor adds the
 * logo, the greeting, the menu buttons, the web link and Quit as children; each frame the base
 * class ticks them, then the crash key and the four menu buttons are polled. A pushed screen
 * covers the menu without finishing it, so the menu is there again when that screen closes.
 */
#include "screens/ContextMain.h"

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "gfx/Camera.h"
#include "input/JexInput.h"
#include "net/WebServerSettings.h"
#include "screens/ContextCredits.h"
#include "screens/ContextHighScores.h"
#include "screens/ContextOptions.h"
#include "screens/PlayerGreeting.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/ContextSnow.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuButtonLink.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/TitleLogo.h"

namespace {

constexpr float kFirstButtonY = -50.0f;
constexpr float kButtonPitch = 50.0f;
constexpr float kLogoDrop = 100.0f;
constexpr float kLogoScale = 0.75f;

}  // namespace

ContextMain::ContextMain() {
    bDeleteWhenFinished = true;
    bConfirmEscape = true;
    _background.set(GLOBAL->_backdrop);
    _foreground.set(GLOBAL->_snow);
    using Layout = MenuScreenLayout;
    auto* logo = new TitleLogo(true);
    // On a 600-high view this is y = 300 - 100 = 200.
    logo->position = Vec3(0.0f, Camera::halfHeight() - kLogoDrop, 0.0f);
    logo->setScale(kLogoScale);
    addChild(logo);
    addChild(new PlayerGreeting());
    // Holds the addresses of the members, so that the loop fills the very fields tickContents
    // polls. Its order must match that of the captions: a swap in one alone would put the wrong
    // text on a button.
    MenuButton** buttons[] = {&_startGameButton, &_highScoresButton, &_optionsButton,
                              &_creditsButton};
    const TextId captions[] = {TEXT_STARTGAME, TEXT_HIGHSCORES, TEXT_OPTIONSDOTS, TEXT_CREDITS};
    // The buttons land at y = -50, -100, -150 and -200.
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = new MenuButton(0.0f, kFirstButtonY - kButtonPitch * float(i), 0.0f,
                                     Layout::text(captions[i]), UString());
        addChild(*buttons[i]);
    }
    auto* link = new MenuButtonLink(Layout::rightButtonX(), Layout::bottomRowY(), 0.0f,
                                    Layout::text(TEXT_WEBSITE), Layout::text(TEXT_WEBSITEHINT));
    link->_webAddress = "http://" + WebServerSettings::host() + "/";
    link->setWidth(Layout::BOTTOM_BUTTON_WIDTH);
    addChild(link);
    Layout::addBackButton(this, TEXT_QUIT);
}

ContextMain::~ContextMain() = default;

void ContextMain::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    // Shift may be held as well.
    const JexInput* input = JEX->_input.get();
    // Without an input object the crash key is passed over and the buttons are still polled.
    if (input && input->_keys[DIK_X] && input->_modifierState == MODIFIER_CTRL_ALT)
        JEX_ERROR("Crash requested.");
    // Each test stands alone, so two buttons activated in one frame would both act, the later
    // screen ending up on top.
    if (_startGameButton->consumeActivated()) onStartGame();
    if (_highScoresButton->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextHighScores());
    if (_optionsButton->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextOptions());
    if (_creditsButton->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextCredits());
}

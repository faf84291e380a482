/*
 * Builds the main menu and turns its button presses into new screens. The constructor lays out the
 * logo, greeting, four centred buttons, web link and quit button as children, with the shared
 * backdrop behind and the snow in front. Each frame the children tick first, then the presses they
 * recorded are consumed and acted on. The other screens are pushed on the screen stack above this
 * one.
 */
#include "menu/ContextMain.h"

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "input/JexInput.h"
#include "menu/ContextBackdrop.h"
#include "menu/ContextCredits.h"
#include "menu/ContextHighScores.h"
#include "menu/ContextOptions.h"
#include "menu/ContextSnow.h"
#include "menu/MenuButton.h"
#include "menu/MenuButtonLink.h"
#include "menu/MenuScreenLayout.h"
#include "menu/PlayerGreeting.h"
#include "menu/TitleLogo.h"
#include "net/WebServerSettings.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"

namespace {

constexpr float kFirstButtonY = -50.0f;
// Y grows upwards from the screen's centre, so the buttons stand at -50, -100, -150 and -200.
constexpr float kButtonPitch = 50.0f;
constexpr float kLogoDrop = 100.0f;
constexpr float kLogoScale = 0.75f;

}  // namespace

ContextMain::ContextMain() {
    bDeleteWhenFinished = true;
    bConfirmEscape = true;
    // Both layers are borrowed from the global object, so they must have been created before this
    // screen.
    _background = GLOBAL->_backdrop.get();
    _foreground = GLOBAL->_snow.get();
    using Layout = MenuScreenLayout;
    auto* logo = new TitleLogo(true);
    logo->position = Vec3(0.0f, float(Layout::halfHeight()) - kLogoDrop, 0.0f);
    logo->setScale(kLogoScale);
    addChild(logo);
    addChild(new PlayerGreeting());
    // Addresses of the members, so the loop can fill them in. The order must match the captions,
    // and the loop's count must match both lists.
    MenuButton** buttons[] = {&_startGameButton, &_highScoresButton, &_optionsButton,
                              &_creditsButton};
    const TextId captions[] = {TEXT_STARTGAME, TEXT_HIGHSCORES, TEXT_OPTIONSDOTS, TEXT_CREDITS};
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
    // Has to come before the button checks, so that a press handled by the children in this frame
    // is acted on in the same frame.
    Context::tickContents(t, dt);
    // Shift may be held as well.
    const JexInput* input = JEX->_input;
    // Ctrl+Alt+X raises an error on purpose; without an input object the shortcut is skipped.
    if (input && input->_keys[DIK_X] && input->_modifierState == MODIFIER_CTRL_ALT)
        JEX_ERROR("Crash requested.");
    if (_startGameButton->consumeActivated()) onStartGame();
    if (_highScoresButton->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextHighScores());
    if (_optionsButton->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextOptions());
    if (_creditsButton->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextCredits());
}

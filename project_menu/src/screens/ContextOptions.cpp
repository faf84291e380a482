/*
 * Builds the options menu and opens the page that belongs to each pressed button. The buttons are
 * children of the screen, so they tick first and the screen then asks each one whether it was
 * activated. Pages go on the context stack above this one, which does not finish itself and so is
 * there again when they close. The language button differs: it changes an engine value and pushes
 * a message box.
 */
#include "screens/ContextOptions.h"

#include "core/Jex.h"
#include "screens/ContextHelp.h"
#include "screens/ContextNetWizard.h"
#include "screens/ContextOptionsControls.h"
#include "screens/ContextOptionsGameplay.h"
#include "screens/ContextOptionsGraphics.h"
#include "screens/ContextOptionsSound.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/ContextMessageBox.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuScreenLayout.h"

namespace {

// The column of buttons that open the option pages, from the top down.
constexpr float kFirstPageButtonY = 100.0f;
constexpr float kPageButtonPitch = 50.0f;

// Row 0 is at y = 100 and each further row is 50 lower, so row 3 is at 100 - 150 = -50. The button
// becomes a child of the screen, and the returned pointer serves only to ask for its activation.
MenuButton* addColumnButton(ContextOptions* screen, int row, TextId caption) {
    auto* button = new MenuButton(0.0f, kFirstPageButtonY - kPageButtonPitch * float(row), 0.0f,
                                  MenuScreenLayout::text(caption), UString());
    screen->addChild(button);
    return button;
}

void push(Context* screen) {
    GLOBAL->_contextManager->pushContext(screen);
}

}  // namespace

ContextOptions::ContextOptions() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    MenuScreenLayout::addTitle(this, TEXT_OPTIONS);
    _gameplayButton = addColumnButton(this, 0, TEXT_GAMEPLAY);
    _controlsButton = addColumnButton(this, 1, TEXT_CONTROLS);
    _graphicsButton = addColumnButton(this, 2, TEXT_GRAPHICS);
    _soundButton = addColumnButton(this, 3, TEXT_SOUND);
    _networkWizardButton = addColumnButton(this, 4, TEXT_NETWORKWIZARD);
    // The optional button has the last row, so leaving it out makes no gap in the column.
    if (JEX->bMultilanguage) _languageButton = addColumnButton(this, 5, TEXT_CHANGELANGUAGE);
    _helpButton = MenuScreenLayout::addBottomButton(this, 0.0f, TEXT_HELP);
    MenuScreenLayout::addBackButton(this, TEXT_BACK);
}

ContextOptions::~ContextOptions() = default;

void ContextOptions::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    if (_gameplayButton->consumeActivated()) push(new ContextOptionsGameplay());
    if (_controlsButton->consumeActivated()) push(new ContextOptionsControls());
    if (_graphicsButton->consumeActivated()) push(new ContextOptionsGraphics());
    if (_soundButton->consumeActivated()) push(new ContextOptionsSound());
    if (_networkWizardButton->consumeActivated()) push(new ContextNetWizard());
    // The pointer stays null without several languages, so it is tested before use.
    if (_languageButton && _languageButton->consumeActivated()) askForLanguageAtNextStart();
    if (_helpButton->consumeActivated()) push(new ContextHelp());
}

// The running program keeps its language; the engine stores "none chosen"
// at exit, and the next start shows the language picker.
void ContextOptions::askForLanguageAtNextStart() {
    // -1 stands for no language chosen.
    JEX->defaultLanguage = -1;
    auto* box = new ContextMessageBox();
    box->_title = MenuScreenLayout::text(TEXT_CHANGELANGUAGE);
    box->_text = MenuScreenLayout::text(TEXT_CHANGELANGUAGETEXT);
    // The layout is made after the title and text are set, since it has to fit them.
    box->layout();
    push(box);
}

/*
 * Builds each screen as a message box that differs from the others only in its title. All the
 * public methods go through titledBox, which makes a new box on every call and leaves showing it
 * to the caller.
 */
#include "session/ScreenFactory.h"

#include "core/Jex.h"
#include "language/Language.h"
#include "menu/ContextMessageBox.h"

namespace {

Context* titledBox(TextId title) {
    auto* box = new ContextMessageBox();
    box->_title = ContextMessageBox::text(title);
    // The title is set before layout runs, so that the layout can allow for it.
    box->layout();
    return box;
}

}  // namespace

Context* ScreenFactory::newNetWizard() {
    return titledBox(TEXT_NETWORKWIZARD);
}

Context* ScreenFactory::newHelp() {
    return titledBox(TEXT_HELP);
}

Context* ScreenFactory::newHighScores() {
    return titledBox(TEXT_HIGHSCORES);
}

Context* ScreenFactory::newCareerMedals() {
    return titledBox(TEXT_MEDALS);
}

Context* ScreenFactory::newCareerStatistics() {
    return titledBox(TEXT_STATISTICS);
}

Context* ScreenFactory::newCareerUnlockables() {
    return titledBox(TEXT_UNLOCKABLES);
}

Context* ScreenFactory::newCareerUpload() {
    return titledBox(TEXT_UPLOADCAREER);
}

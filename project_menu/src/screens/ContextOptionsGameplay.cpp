/*
 * Builds a page of two checkboxes over the shared backdrop. Both boxes get the address of a flag
 * inside the global settings record, so the screen holds no second copy of the values and has
 * nothing to write back.
 */
#include "screens/ContextOptionsGameplay.h"

#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuCheckBox.h"
#include "widgets/MenuScreenLayout.h"

namespace {

// The target points into the global record, which therefore has to outlive the screen.
void addGameplayCheckBox(Context* screen, float y, TextId caption, TextId hint, uint8_t* target) {
    screen->addChild(new MenuCheckBox(0.0f, y, 0.0f, MenuScreenLayout::text(caption),
                                      MenuScreenLayout::text(hint), target));
}

}  // namespace

ContextOptionsGameplay::ContextOptionsGameplay() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    HighScoreFile& settings = GLOBAL->_settings;
    MenuScreenLayout::addTitle(this, TEXT_GAMEPLAY);
    addGameplayCheckBox(this, 0.0f, TEXT_TUTORIAL, TEXT_TUTORIALHINT, &settings.bInGameHelp);
    addGameplayCheckBox(this, -50.0f, TEXT_ALLOWCHEATS, TEXT_ALLOWCHEATSHINT,
                        &settings.bAllowCheats);
    MenuScreenLayout::addBackButton(this, TEXT_BACK);
}

ContextOptionsGameplay::~ContextOptionsGameplay() = default;

/*
 * Builds player 2's page of key bindings, one row per action. Each binding holds a pointer into
 * the settings record, so this page needs no tick or closing step of its own.
 */
#include "screens/ContextOptionsControls2.h"

#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuKeyBinding.h"
#include "widgets/MenuScreenLayout.h"

namespace {

constexpr int kSecondPlayer = 1;

}  // namespace

ContextOptionsControls2::ContextOptionsControls2() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    HighScoreFile& settings = GLOBAL->_settings;
    MenuScreenLayout::addTitle(this, TEXT_CONTROLS2);
    // The row indexes both the action and the caption table, so their entries must stay in the
    // same order and number at least ACTION_COUNT.
    for (int row = 0; row < HighScoreRecord::ACTION_COUNT; ++row) {
        auto* binding =
            new MenuKeyBinding(0.0f, rowY(row), 0.0f, MenuScreenLayout::text(ACTION_CAPTIONS[row]),
                               MenuScreenLayout::text(TEXT_CONTROLSHINT),
                               &settings.key(kSecondPlayer, ACTIONS_ON_SCREEN[row]));
        binding->_captionLocation = MenuItem::CAPTION_LEFT;
        binding->setWidth(ROW_WIDTH);
        addChild(binding);
    }
    MenuScreenLayout::addBackButton(this, TEXT_BACK);
}

ContextOptionsControls2::~ContextOptionsControls2() = default;

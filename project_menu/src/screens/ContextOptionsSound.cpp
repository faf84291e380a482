/*
 * Lays out the audio page: a stepped choice, two volume bars and a checkbox, bound by address to
 * fields of the global settings record. The constructor wires controls to fields and keeps no
 * values itself. When the screen is removed, applySettings acts on what the controls have left in
 * the record.
 */
#include "screens/ContextOptionsSound.h"

#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuBarSlider.h"
#include "widgets/MenuCheckBox.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MenuTextChoice.h"

namespace {

constexpr float kColumnX = 64.0f;
// The checkbox has its own x, 103 units left of the column that the other three controls share.
constexpr float kMusicBoxX = -39.0f;
constexpr int32_t kHighestQuality = 2;

}  // namespace

ContextOptionsSound::ContextOptionsSound() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    HighScoreFile& settings = GLOBAL->_settings;
    MenuScreenLayout::addTitle(this, TEXT_SOUND);
    // The bounds are the lowest and highest stored value, so 0 to 2 gives three qualities.
    addChild(new MenuTextChoice(kColumnX, 100.0f, 0.0f, MenuScreenLayout::text(TEXT_SOUNDQUALITY),
                                MenuScreenLayout::text(TEXT_SOUNDQUALITYHINT),
                                &settings.audioQuality, 0, kHighestQuality,
                                TEXT_ENUMSOUNDQUALITY0));
    // Both bars pass an empty string where the other controls pass their hint.
    addChild(new MenuBarSlider(kColumnX, 50.0f, 0.0f, MenuScreenLayout::text(TEXT_SOUNDVOLUME),
                               UString(), &settings.soundVolume, 0, HighScoreRecord::MAX_VOLUME));
    addChild(new MenuBarSlider(kColumnX, 0.0f, 0.0f, MenuScreenLayout::text(TEXT_MUSICVOLUME),
                               UString(), &settings.musicVolume, 0, HighScoreRecord::MAX_VOLUME));
    addChild(new MenuCheckBox(kMusicBoxX, -50.0f, 0.0f, MenuScreenLayout::text(TEXT_INGAMEMUSIC),
                              MenuScreenLayout::text(TEXT_INGAMEMUSICHINT),
                              &settings.bInGameMusic));
    MenuScreenLayout::addBackButton(this, TEXT_BACK);
}

ContextOptionsSound::~ContextOptionsSound() = default;

void ContextOptionsSound::onDeactivate(bool closing) {
    Context::onDeactivate(closing);
    if (closing) GLOBAL->applySettings();
}

/*
 * Shows a volume setting as a row of bars and passes the volumes to the audio on each activation.
 */
#include "menu/MenuBarSlider.h"

#include <algorithm>

#include "audio/JexAudio.h"
#include "core/Jex.h"
#include "shell/Global.h"

namespace {

constexpr float kFirstMark = -84.0f;
constexpr float kMarkSpacing = 7.0f;
// The volumes of the settings record run from 0 to this.
constexpr int32_t kFullVolume = 24;

float volumeShare(int32_t volume) {
    // Clamping first keeps the share within 0 to 1; a volume of 12 gives 0.5.
    return float(std::clamp(volume, 0, kFullVolume)) / float(kFullVolume);
}

}  // namespace

MenuBarSlider::MenuBarSlider(float x, float y, float z, const UString& caption, const UString& hint,
                             int32_t* target, int32_t min, int32_t max)
    : MenuSlider(x, y, z, caption, hint, target, min, max, 1) {}

MenuBarSlider::~MenuBarSlider() = default;

void MenuBarSlider::activate() {
    MenuSlider::activate();
    applyVolumes();
}

// The volume part of applying the settings: the only settings a bar edits.
void MenuBarSlider::applyVolumes() {
    // The volumes are read from the settings record, not from this slider's target, and both are
    // set each time. Without audio nothing happens.
    JexAudio* audio = JEX ? JEX->_audio : nullptr;
    if (!GLOBAL || !audio) return;
    audio->setEffectsVolume(volumeShare(GLOBAL->_settings.soundVolume));
    audio->setMusicVolume(volumeShare(GLOBAL->_settings.musicVolume));
}

void MenuBarSlider::renderValue(const Vec3&) {
    // One bar per unit, not counted from the minimum; 24 bars run from -84 to 77, and zero or less
    // draws none.
    const int32_t marks = std::min(*_target, _max);
    for (int32_t i = 0; i < marks; ++i)
        drawValueText(local2world(Vec3(kFirstMark + kMarkSpacing * float(i), 0.0f, 0.0f)), "|");
}

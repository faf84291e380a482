/*
 * Passes calls on one playing instance through to the mixer, naming the channel by the id that the
 * constructor received. Each call fetches the mixer anew through mixer(), which gives null when
 * there is nothing to play on, so callers need no check of their own. The time of the last play
 * lives in the Sound, so the handles of one sound share its minimum interval.
 */
#include "audio/SoundChannel.h"

#include "audio/JexAudio.h"
#include "audio/Mixer.h"
#include "audio/MixerOGGstatic.h"
#include "audio/Sound.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/TimeKeeper.h"
#include "gfx/Camera.h"

JEX_REGISTER_CLASS_BY_NAME(SoundChannel, "SoundChannel", JexBase, Creation::NONE);

namespace {

// Pitch values above this are frequencies in Hz rather than ratios.
constexpr float kLargestRatio = 100.0f;

// The engine clock, which leaves out the time the engine was paused.
double engineTime() {
    JEX_ASSERT_TEXT(JEX->_timeKeeper, "The engine clock is built before the audio.");
    return JEX->_timeKeeper->now();
}

}  // namespace

SoundChannel::SoundChannel(Sound* sound) : pSound(sound) {
    // clang-format off
    JEX_ASSERT(pSound!=nullptr);
    // clang-format on
    if (Mixer* m = mixer()) _channelId = m->play(pSound->_source.get(), false);
}

Mixer* SoundChannel::mixer() const {
    JexAudio* audio = JEX->_audio.get();
    // A sound built while muted has no source, and setFrequency relies on this check before it
    // reads the source's rate.
    if (!audio || audio->bMute || !pSound->_source) return nullptr;
    return audio->_mixer.get();
}

void SoundChannel::play() {
    Mixer* m = mixer();
    if (!m) return;
    // The comparison lets equality through, so with an interval of 0 several plays at the same
    // clock reading all start. A dropped play leaves _lastPlayTime alone and so does not lengthen
    // the wait.
    if (engineTime() >= pSound->_lastPlayTime + pSound->_minInterval) {
        m->start(_channelId);
        pSound->_lastPlayTime = engineTime();
    } else {
        m->stop(_channelId);
    }
}

void SoundChannel::stop() {
    if (Mixer* m = mixer()) m->stop(_channelId);
}

bool SoundChannel::isPlaying() {
    Mixer* m = mixer();
    return m && m->isPlaying(_channelId);
}

void SoundChannel::setVolume(float volume, double duration) {
    if (Mixer* m = mixer()) m->setVolume(_channelId, volume, duration);
}

void SoundChannel::setPan(float pan, double duration) {
    if (Mixer* m = mixer()) m->setPan(_channelId, pan, duration);
}

void SoundChannel::setFrequency(float value, double duration) {
    Mixer* m = mixer();
    if (!m) return;
    float frequency = value;
    // For a source at 44100 Hz, 1.5 becomes 66150 Hz, while 22050 passes unchanged. A negative
    // value counts as a ratio and is held at 0.
    if (value <= kLargestRatio) {
        const float ratio = value < 0.0f ? 0.0f : value;
        frequency = ratio * float(pSound->_source->_frequency);
    }
    m->setFrequency(_channelId, frequency, duration);
}

void SoundChannel::setPosition(float fraction) {
    if (Mixer* m = mixer()) m->setPosition(_channelId, fraction);
}

void SoundChannel::setPanFromX(Vec3 position) {
    const float half = Camera::halfWidth();
    // Maps the view to 0 at the left edge and 1 at the right: with a half width of 10, x = 5 gives
    // side 0.75 and pan 0.5.
    const float side = (position.x + half) / (2.0f * half);
    float pan = 2.0f * side - 1.0f;
    if (side < 0.0f) pan = -1.0f;
    if (side > 1.0f) pan = 1.0f;
    if (Mixer* m = mixer()) m->setPan(_channelId, pan, 0);
}

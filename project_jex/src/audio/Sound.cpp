/*
 * Turns a play request into a SoundChannel on the stack: building it prepares a mixer channel,
 * then pan and frequency are set, and only then does play start the channel or drop it. The local
 * handle goes at the end of the call while the mixer channel plays on. Pitches reach the channel
 * as ratios of the sound's own rate unless they are large enough to count as Hz.
 */
#include "audio/Sound.h"

#include "audio/JexAudio.h"
#include "audio/MixerOGGstatic.h"
#include "audio/SoundChannel.h"
#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "files/MemoryFile.h"

JEX_REGISTER_CLASS_BY_NAME(Sound, "Sound", JexBase, Creation::NONE);

namespace {

constexpr float kSemitone = 1.0595f;

}  // namespace

Sound::Sound(const UString& fileName, bool loop, int maxPlaybacks) {
    // The source stays null after this return, and SoundChannel checks for that before it reaches
    // the mixer.
    if (!JEX->_audio || JEX->_audio->bMute) return;
    if (JEX->_logger)
        JEX->_logger->log("%s(): Loading sound file '%s'.", "Sound", fileName.c_str());
    MemoryFile file(fileName);
    _source = std::make_unique<MixerOGGstatic>(file.data(), file.size(), loop, maxPlaybacks);
}

Sound::~Sound() = default;

float Sound::randomPitch(float r) const {
    // The range is an offset around 1: from -0.1 to 0.1, a draw of 0.75 gives 0.05 + 1 = 1.05.
    return _minPitch + r * (_maxPitch - _minPitch) + 1.0f;
}

float Sound::semitoneRatio(int semitones) {
    float ratio = 1.0f;
    for (int i = 0; i < semitones; ++i) ratio *= kSemitone;
    // The loop above does not run for a negative count, so -2 builds 1.0595 * 1.0595 = 1.1225 here
    // and returns its inverse, about 0.891.
    if (semitones < 0) {
        for (int i = 0; i < -semitones; ++i) ratio *= kSemitone;
        ratio = 1.0f / ratio;
    }
    return ratio;
}

void Sound::play() {
    SoundChannel channel(this);
    channel.setFrequency(randomPitch(cosmeticRandom()), 0);
    channel.play();
}

void Sound::playAtX(Vec3 position) {
    SoundChannel channel(this);
    channel.setPanFromX(position);
    channel.setFrequency(randomPitch(cosmeticRandom()), 0);
    channel.play();
}

void Sound::playAtPitch(float pitch) {
    SoundChannel channel(this);
    channel.setFrequency(pitch, 0);
    channel.play();
}

void Sound::playSemitones(int semitones) {
    playAtPitch(semitoneRatio(semitones));
}

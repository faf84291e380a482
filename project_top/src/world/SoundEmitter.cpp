#include "world/SoundEmitter.h"

#include "audio/SoundChannel.h"
#include "world/ClientSoundScope.h"

namespace {

// How long a replaced or abandoned sound takes to fade out.
constexpr double kFadeOutTime = 0.25;

}  // namespace

SoundEmitter::SoundEmitter() = default;

SoundEmitter::~SoundEmitter() {
    fadeOut(kFadeOutTime);
}

void SoundEmitter::play(Sound* sound, Vec3 position, float pitchOffset, double fadeIn) {
    ClientSoundScope scope;
    if (!scope.plays()) return;
    fadeOut(kFadeOutTime);
    _channel = std::make_unique<SoundChannel>(sound);
    _channel->setFrequency(1.0f + pitchOffset, 0);
    _channel->setPanFromX(position);
    if (fadeIn > 0.0) {
        _channel->setVolume(0.0f, 0);
        _channel->setVolume(1.0f, fadeIn);
    }
    _channel->play();
}

void SoundEmitter::setPosition(Vec3 position) {
    if (_channel) _channel->setPanFromX(position);
}

void SoundEmitter::stop(double fadeTime) {
    fadeOut(fadeTime);
}

bool SoundEmitter::isPlaying() const {
    return _channel && _channel->isPlaying();
}

Sound* SoundEmitter::getSound() const {
    return _channel ? _channel->pSound : nullptr;
}

// The mixer ends a channel whose fade reaches silence, but a channel set
// silent at once would play on unheard, so that one is stopped instead.
void SoundEmitter::fadeOut(double fadeTime) {
    if (!_channel) return;
    if (fadeTime > 0.0) {
        _channel->setVolume(0.0f, fadeTime);
    } else {
        _channel->stop();
    }
    _channel.reset();
}

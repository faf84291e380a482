#include "audio/MixerChannel.h"

#include <algorithm>

#include "audio/Mixer.h"
#include "audio/MixerOGG.h"
#include "core/ErrorManager.h"

namespace {

// A fade that ends below this many thousandths of full volume ends the channel.
constexpr float kSilentVolume = 1.0f;

float clampUnit(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

}  // namespace

MixerChannel::MixerChannel(MixerOGG* source)
    : _frequency(float(source->_frequency)), _source(source) {
    _source->rewind();
    _source->refill(playCursor, playMax);
}

Mixer* MixerChannel::mixer() const {
    return static_cast<Mixer*>(parentObject());
}

void MixerChannel::computePanGains(Gains& gains) const {
    const float volume = gains.master * _volume / 1000.0f;
    gains.left = volume * clampUnit(1.0f - _pan / 1000.0f);
    gains.right = volume * clampUnit(1.0f + _pan / 1000.0f);
}

// A frequency slide may overshoot zero by a rounding step; the position
// never runs backwards, which would read before the block.
void MixerChannel::computeStep(Gains& gains) const {
    gains.step = std::max(0.0f, _frequency) / double(mixer()->_spec.freq);
}

bool MixerChannel::advanceSlides(Gains& gains) {
    if (_panSteps > 0) {
        _pan += _panStep;
        --_panSteps;
        computePanGains(gains);
    }
    if (_volumeSteps > 0) {
        _volume += _volumeStep;
        --_volumeSteps;
        gains.master = mixer()->masterVolume(bMusic);
        computePanGains(gains);
        if (_volumeSteps == 0 && _volume < kSilentVolume) {
            bDead = true;
            return false;
        }
    }
    if (_frequencySteps > 0) {
        _frequency += _frequencyStep;
        --_frequencySteps;
        computeStep(gains);
    }
    return true;
}

bool MixerChannel::mixBlock(float*& out, const float* end, Gains& gains) {
    const float* samples = _source->samples();
    const double endFrame = playMax / 2;
    const bool sliding = _panSteps != 0 || _volumeSteps != 0 || _frequencySteps != 0;
    double position = playCursor / 2;
    for (;;) {
        if (sliding && !advanceSlides(gains)) return false;
        const int32_t frame = int32_t(position);
        out[0] += samples[2 * frame] * gains.left;
        out[1] += samples[2 * frame + 1] * gains.right;
        out += 2;
        position += gains.step;
        if (position >= endFrame) {
            playCursor = 2 * int32_t(position);
            return out < end;
        }
        if (out >= end) {
            playCursor = 2 * int32_t(position);
            return false;
        }
    }
}

void MixerChannel::mixChannel(float* out, int count) {
    if (!bPlaying || count < 2) return;
    const float* end = out + (count & ~1);
    Gains gains;
    do {
        if (!_source->refill(playCursor, playMax)) {
            bDead = true;
            return;
        }
        // clang-format off
        JEX_ASSERT(playCursor%2==0);
        JEX_ASSERT(playMax%2==0);
        // clang-format on
        gains.master = mixer()->masterVolume(bMusic);
        computePanGains(gains);
        computeStep(gains);
    } while (mixBlock(out, end, gains));
}

#include "audio/MixerChannel.h"

#include <algorithm>
#include <climits>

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

bool MixerChannel::isSliding() const {
    return _pan.isSliding() || _volume.isSliding() || _frequency.isSliding();
}

bool MixerChannel::loadBlock(Block& block) {
    if (!_source->refill(playCursor, playMax)) {
        bDead = true;
        return false;
    }
    // clang-format off
    JEX_ASSERT(playCursor%2==0);
    JEX_ASSERT(playMax%2==0);
    // clang-format on
    block.samples = _source->samples();
    block.position = playCursor / 2;
    block.endFrame = playMax / 2;
    return true;
}

// Held at the block's end, which the refill treats as any later position, so
// that a huge step cannot overflow the cursor.
void MixerChannel::storePosition(const Block& block) {
    playCursor = 2 * int32_t(std::min(block.position, block.endFrame));
}

// A negative frequency holds the position: it never runs backwards, which
// would read before the block.
MixerChannel::Gains MixerChannel::fixedGains() const {
    const Mixer* owner = mixer();
    const float gain = owner->masterVolume(bMusic) * _volume.value() / 1000.0f;
    return {gain * clampUnit(1.0f - _pan.value() / 1000.0f),
            gain * clampUnit(1.0f + _pan.value() / 1000.0f),
            std::max(0.0f, _frequency.value()) / double(owner->_spec.freq)};
}

MixerChannel::SlideScale MixerChannel::slideScale() const {
    const Mixer* owner = mixer();
    return {owner->masterVolume(bMusic) / 1000.0f, 1.0 / double(owner->_spec.freq)};
}

MixerChannel::Gains MixerChannel::gainsAfter(int frames, const SlideScale& scale) const {
    const float gain = scale.volume * float(_volume.valueAfter(frames));
    const float pan = float(_pan.valueAfter(frames)) / 1000.0f;
    return {gain * clampUnit(1.0f - pan), gain * clampUnit(1.0f + pan),
            std::max(0.0, _frequency.valueAfter(frames)) * scale.step};
}

int MixerChannel::framesToFirstSlideEnd() const {
    int frames = INT_MAX;
    for (const MixerSlide* slide : {&_pan, &_volume, &_frequency})
        if (slide->isSliding()) frames = std::min(frames, int(slide->framesLeft()));
    return frames;
}

// A slide is applied before the frame is mixed, so the first frame of a run
// carries one step and the last one the whole run. A plan ends where the
// first running slide ends; when that is a fade that ends in silence, the
// channel ends on the fade's last frame, which is no longer mixed.
MixerChannel::Plan MixerChannel::planRuns(int frames) const {
    Plan plan;
    const int planned = std::min({frames, kPlannedRuns * kSlideRunFrames, framesToFirstSlideEnd()});
    const SlideScale scale = slideScale();
    Gains from = gainsAfter(0, scale);
    while (plan.frames < planned) {
        const int run = std::min(kSlideRunFrames, planned - plan.frames);
        plan.frames += run;
        const Gains to = gainsAfter(plan.frames, scale);
        const double perFrame = 1.0 / double(run);
        Ramp& ramp = plan.ramps[plan.runs++];
        ramp.leftDelta = float(double(to.left - from.left) * perFrame);
        ramp.rightDelta = float(double(to.right - from.right) * perFrame);
        ramp.stepDelta = (to.step - from.step) * perFrame;
        ramp.gains = {from.left + ramp.leftDelta, from.right + ramp.rightDelta,
                      from.step + ramp.stepDelta};
        ramp.frames = run;
        from = to;
    }
    if (_volume.framesLeft() == plan.frames && _volume.target() < kSilentVolume) {
        plan.fadesOut = true;
        --plan.ramps[plan.runs - 1].frames;
    }
    return plan;
}

bool MixerChannel::mixSlides(float*& out, int& frames, Block& block) {
    while (frames > 0 && isSliding()) {
        const Plan plan = planRuns(frames);
        for (int i = 0; i < plan.runs; ++i)
            if (!mixRun<true>(out, plan.ramps[i], block)) return false;
        _pan.advance(plan.frames);
        _volume.advance(plan.frames);
        _frequency.advance(plan.frames);
        if (plan.fadesOut) {
            bDead = true;
            return false;
        }
        frames -= plan.frames;
    }
    return true;
}

// Works on local copies, which the compiler keeps in registers: the output
// pointer and the ramp would otherwise be reloaded after every store.
template <bool kRamped>
bool MixerChannel::mixRun(float*& out, const Ramp& ramp, Block& block) {
    float* mixed = out;
    float left = ramp.gains.left;
    float right = ramp.gains.right;
    double step = ramp.gains.step;
    const float leftDelta = ramp.leftDelta;
    const float rightDelta = ramp.rightDelta;
    const double stepDelta = ramp.stepDelta;
    const float* samples = block.samples;
    double position = block.position;
    double endFrame = block.endFrame;
    for (int k = 0; k < ramp.frames; ++k) {
        if (position >= endFrame) {
            block.position = position;
            storePosition(block);
            if (!loadBlock(block)) return false;
            samples = block.samples;
            position = block.position;
            endFrame = block.endFrame;
        }
        const int32_t frame = int32_t(position);
        mixed[0] += samples[2 * frame] * left;
        mixed[1] += samples[2 * frame + 1] * right;
        mixed += 2;
        position += step;
        if (kRamped) {
            left += leftDelta;
            right += rightDelta;
            step += stepDelta;
        }
    }
    out = mixed;
    block.position = position;
    return true;
}

void MixerChannel::mixChannel(float* out, int count) {
    if (!bPlaying || count < 2) return;
    int frames = count / 2;
    Block block;
    if (!loadBlock(block)) return;
    if (isSliding() && !mixSlides(out, frames, block)) return;
    if (frames > 0) {
        Ramp fixed;
        fixed.gains = fixedGains();
        fixed.frames = frames;
        if (!mixRun<false>(out, fixed, block)) return;
    }
    storePosition(block);
}

/*
 * Checks the mixer from played channels down to the bytes of the output device. Each test builds
 * sources with known samples, creates channels with play() and start(), changes them by id, and
 * calls mixFrames(), which runs one device callback and returns the clipped stereo floats behind
 * it. Most expectations follow from simple arithmetic on those samples; a second, plain
 * implementation of the mixing rules serves as the reference for a mix of many channels. State
 * carries over from one callback to the next, so the sizes and order of the callbacks matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/Mixer.h"
#include "audio/MixerChannel.h"
#include "audio/MixerOGGstream.h"
#include "support/AudioFixtures.h"
#include "support/EngineScope.h"

using audiotest::constant;
using audiotest::deviceSpec;
using audiotest::patternSource;
using audiotest::ramp;

namespace {

// The mixing rules of a channel without slides, written out frame by frame
// for one source: nearest-frame resampling at the channel's frequency, the
// gains of its volume, pan and master volume taken at every block, and the
// fraction of the position dropped at every block end and every callback.
class ReferenceVoice {
public:
    // Leaves the cursors as a new channel has them, at the start of the first block. Volume and
    // pan are in thousandths, as the mixer's channels keep them. The source is only referenced and
    // must outlive the voice.
    ReferenceVoice(MixerOGG& source, float volume, float pan, float frequency, bool music)
        : _source(source), _volume(volume), _pan(pan), _frequency(frequency), _music(music) {
        _source.rewind();
        _source.refill(_cursor, _end);
    }

    void setPosition(float fraction) {
        // Rounds down to an even sample so that the cursor stays on a left one. With 1400 samples
        // and 0.9f, which is a little below 0.9, the product truncates to 1259 and the cursor
        // becomes 1258.
        const int32_t cursor = int32_t(double(_end) * fraction);
        _cursor = cursor - cursor % 2;
    }

    // Adds this voice to what is already in out, block by block, until the callback is full or the
    // source ends. Clipping is left to the caller, since it applies to the sum of all voices.
    void mixInto(float* out, int frames, const Mixer& mixer) {
        float* const end = out + 2 * frames;
        while (!_ended && out < end) {
            // Asked before every block and at the start of every callback; while samples are left
            // in the block the cursors stay as they are.
            if (!_source.refill(_cursor, _end)) {
                _ended = true;
                return;
            }
            // The result is compared with the mixer's for exact equality, so even regrouping these
            // float operations could make the test fail through rounding.
            const float volume = mixer.masterVolume(_music) * _volume / 1000.0f;
            // Pan only lowers the side it moves away from. At 500 the left gain is 0.5, and the
            // right one is 1.5 capped to 1.
            const float left = volume * std::min(1.0f, std::max(0.0f, 1.0f - _pan / 1000.0f));
            const float right = volume * std::min(1.0f, std::max(0.0f, 1.0f + _pan / 1000.0f));
            const double step = _frequency / double(mixer._spec.freq);
            const float* samples = _source.samples();
            double position = _cursor / 2;
            // The refill above succeeded, so at least one frame is there to play and the condition
            // can be tested last.
            do {
                const int32_t frame = int32_t(position);
                out[0] += samples[2 * frame] * left;
                out[1] += samples[2 * frame + 1] * right;
                out += 2;
                position += step;
            } while (position < _end / 2 && out < end);
            // Drops the fraction, and may land beyond the end of the block when the step is larger
            // than one; the next refill deals with that.
            _cursor = 2 * int32_t(position);
        }
    }

private:
    MixerOGG& _source;
    float _volume;
    float _pan;
    float _frequency;
    bool _music;
    int32_t _cursor = -1;
    int32_t _end = -1;
    bool _ended = false;
};

class MixerTest : public ::testing::Test {
protected:
    // Replaces the mixer together with all its channels, so it has to come before the first
    // play().
    void useDevice(const SDL_AudioSpec& spec) { mixer = std::make_unique<Mixer>(spec); }

    // Mixes frames of output and returns the clipped floats of the mix.
    std::vector<float> mixFrames(int frames) {
        const int channels = mixer->_spec.channels;
        const int bytes = frames * channels * mixer->_bytesPerSample;
        // The filler makes bytes that mix() fails to write show up as neither silence nor signal.
        output.assign(size_t(bytes), 0xAB);
        mixer->mix(output.data(), bytes);
        // The mix buffer is stereo even for a mono device, hence two floats per frame whatever the
        // channel count. The copy outlives the next callback.
        return std::vector<float>(mixer->_mixBuffer.begin(),
                                  mixer->_mixBuffer.begin() + frames * 2);
    }

    // play() alone creates a silent channel; only start() makes it heard.
    int playing(MixerOGG* source, bool music = false) {
        const int id = mixer->play(source, music);
        mixer->start(id);
        return id;
    }

    // The duration that the mixer turns into exactly this many output frames.
    double framesToSeconds(int frames) const { return (frames + 0.5) * mixer->_secondsPerFrame; }

    // Declared before the mixer so that it is set up first and torn down last.
    EngineScope engine;
    std::unique_ptr<Mixer> mixer = std::make_unique<Mixer>(deviceSpec());
    std::vector<uint8_t> output;
};

struct GainCase {
    float volume;
    float pan;
    float left;
    float right;
};

class MixerGainTest : public MixerTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(MixerGainTest, VolumeAndPanScaleEachSide) {
    const GainCase& c = GetParam();
    auto source = patternSource(64, constant(0.5f, 0.25f));
    const int id = playing(source.get());
    mixer->setVolume(id, c.volume, 0);
    mixer->setPan(id, c.pan, 0);
    const std::vector<float> mix = mixFrames(16);
    EXPECT_FLOAT_EQ(mix[0], c.left);
    EXPECT_FLOAT_EQ(mix[1], c.right);
    // Samples 30 and 31 are the last of the 16 frames, which shows that the gains hold through the
    // block.
    EXPECT_FLOAT_EQ(mix[30], c.left);
    EXPECT_FLOAT_EQ(mix[31], c.right);
}

// The source plays 0.5 on the left and 0.25 on the right. Volume 0.5 with pan -0.5 leaves the left
// at 0.25 and takes the right to 0.25 x 0.5 x 0.5 = 0.0625. Volumes outside 0 to 1 and pans
// outside -1 to 1 are clamped.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixerGainTest,
    ::testing::Values(GainCase{1.0f, 0.0f, 0.5f, 0.25f}, GainCase{0.5f, 0.0f, 0.25f, 0.125f},
                      GainCase{1.0f, -1.0f, 0.5f, 0.0f}, GainCase{1.0f, 1.0f, 0.0f, 0.25f},
                      GainCase{1.0f, 0.5f, 0.25f, 0.25f}, GainCase{0.5f, -0.5f, 0.25f, 0.0625f},
                      GainCase{2.0f, -3.0f, 0.5f, 0.0f}, GainCase{-1.0f, 0.0f, 0.0f, 0.0f}));

TEST_F(MixerTest, MasterVolumesApplyToTheirKindOfChannel) {
    auto effect = patternSource(64, constant(0.25f, 0.25f));
    auto music = patternSource(64, constant(0.125f, 0.125f));
    playing(effect.get());
    playing(music.get(), true);
    mixer->_effectsVolume = 0.5f;
    mixer->_musicVolume = 0.0f;
    // Only the effect is heard, 0.25 x 0.5. With the music at full volume its 0.125 is added.
    EXPECT_FLOAT_EQ(mixFrames(4)[0], 0.125f);
    mixer->_musicVolume = 1.0f;
    EXPECT_FLOAT_EQ(mixFrames(4)[0], 0.25f);
}

TEST_F(MixerTest, ChannelsAddUpAndCreatedChannelsStaySilent) {
    auto a = patternSource(64, constant(0.25f, 0.25f));
    auto b = patternSource(64, constant(0.125f, 0.125f));
    playing(a.get());
    playing(b.get());
    const int idle = mixer->play(a.get(), false);
    EXPECT_FLOAT_EQ(mixFrames(4)[0], 0.375f);
    EXPECT_FALSE(mixer->isPlaying(idle));
    // The channel that was never started has not moved on. Had it been mixed, the sum above would
    // have been 0.625.
    EXPECT_EQ(mixer->findChannel(idle)->playCursor, 0);
}

// Several channels of every kind at once: decoded sources at three rates,
// looping or ending, a music stream, moved positions, resampling at odd
// ratios and sums that clip; mixed in callbacks of uneven sizes.
TEST_F(MixerTest, FixedMixMatchesTheMixingRulesSampleForSample) {
    // The buffer size matches the largest callback used below.
    useDevice(deviceSpec(44100, AUDIO_S16LSB, 2, 8192));
    mixer->_musicVolume = 0.7f;
    mixer->_effectsVolume = 0.9f;
    const auto wave = [](int frame) {
        return std::make_pair(0.4f * std::sin(frame * 0.37f), 0.4f * std::cos(frame * 0.11f));
    };
    auto a = patternSource(3000, wave, true, 4, 22050);
    auto b = patternSource(5000, wave, false, 4, 44100);
    auto c = patternSource(700, wave, true, 4, 11025);
    const std::vector<uint8_t> file = oggtest::encode(9000, 22050, 2, oggtest::sine(440, 22050));
    MixerOGGstream stream(file.data(), int32_t(file.size()), true, 1);
    // The reference needs a stream of its own because reading one moves its decoding position. The
    // decoded sources can be shared, as each voice keeps its own cursors.
    MixerOGGstream referenceStream(file.data(), int32_t(file.size()), true, 1);

    struct Voice {
        MixerOGG* source;
        MixerOGG* referenceSource;
        float volume, pan, frequency, position;
        bool music;
    };
    const Voice voices[] = {
        {a.get(), a.get(), 1.0f, 0.0f, 22050.0f, 0.0f, false},
        {a.get(), a.get(), 0.8f, -0.3f, 30011.0f, 0.4f, false},
        {b.get(), b.get(), 0.55f, 0.6f, 44100.0f, 0.0f, false},
        {b.get(), b.get(), 1.0f, -1.0f, 17000.5f, 0.25f, false},
        {c.get(), c.get(), 0.9f, 1.0f, 11025.0f, 0.0f, false},
        {c.get(), c.get(), 0.3f, 0.25f, 3000.0f, 0.9f, false},
        {&stream, &referenceStream, 0.75f, -0.5f, 29000.0f, 0.0f, true},
    };
    std::vector<ReferenceVoice> reference;
    for (const Voice& v : voices) {
        const int id = playing(v.source, v.music);
        mixer->setVolume(id, v.volume, 0);
        mixer->setPan(id, v.pan, 0);
        mixer->setFrequency(id, v.frequency, 0);
        mixer->setPosition(id, v.position);
        // The mixer's setters take volume and pan as fractions, the reference takes thousandths.
        reference.emplace_back(*v.referenceSource, v.volume * 1000.0f, v.pan * 1000.0f, v.frequency,
                               v.music);
        // Has to follow the construction, which fetches the block end that the fraction is applied
        // to.
        reference.back().setPosition(v.position);
    }

    // The sizes add up to 30015 frames, enough for both voices of the source that does not loop to
    // end on the way, one in the second callback and the other in the fifth.
    for (int frames : {1000, 4096, 7, 1, 8192, 333, 8192, 8192, 2}) {
        const std::vector<float> mix = mixFrames(frames);
        std::vector<float> expected(size_t(2 * frames), 0.0f);
        // The voices are added in the order in which their channels were started, because float
        // sums depend on the order.
        for (ReferenceVoice& voice : reference) voice.mixInto(expected.data(), frames, *mixer);
        // Clipped after all voices are summed, so that loud voices of opposite sign can still
        // cancel out.
        for (float& v : expected) v = std::min(1.0f, std::max(-1.0f, v));
        ASSERT_EQ(mix, expected) << "callback of " << frames << " frames";
    }
}

TEST_F(MixerTest, VolumeSlideStepsFromTheFirstFrameAndEndsOnTheTarget) {
    auto source = patternSource(400, constant(0.5f, 0.5f));
    const int id = playing(source.get());
    mixer->setVolume(id, 0.5f, framesToSeconds(100));
    const std::vector<float> mix = mixFrames(150);
    // The step comes before the frame is mixed: one hundredth of the way from 1 to 0.5 is already
    // taken at frame 0, giving 0.995. Frame 99 is therefore the first at the target.
    EXPECT_NEAR(mix[0], 0.5f * 0.995f, 1e-6);
    EXPECT_NEAR(mix[2 * 99], 0.25f, 1e-5);
    EXPECT_NEAR(mix[2 * 149], 0.25f, 1e-5);
    const MixerChannel* channel = mixer->findChannel(id);
    EXPECT_EQ(channel->_volume.value(), 500.0f);
    EXPECT_FALSE(channel->isSliding());
}

TEST_F(MixerTest, PanAndFrequencySlidesEndOnTheirTargets) {
    auto source = patternSource(1000, ramp());
    const int id = playing(source.get());
    mixer->setPan(id, 1.0f, framesToSeconds(100));
    mixer->setFrequency(id, 44100.0f, framesToSeconds(100));
    const std::vector<float> mix = mixFrames(120);
    const MixerChannel* channel = mixer->findChannel(id);
    EXPECT_EQ(channel->_pan.value(), 1000.0f);
    EXPECT_EQ(channel->_frequency.value(), 44100.0f);
    // With the pan fully right the left side is silent, so the resampling is read from the right
    // side.
    EXPECT_FLOAT_EQ(mix[2 * 110], 0.0f);
    // Past the slide every output frame advances two source frames.
    const float step = mix[2 * 111 + 1] - mix[2 * 110 + 1];
    // Neighbouring source frames differ by 0.001, so a step of 0.002 means two frames at 44100 Hz
    // on a 22050 Hz device.
    EXPECT_NEAR(step, 0.002f, 1e-6);
}

TEST_F(MixerTest, FadeToSilenceFinishesTheChannel) {
    auto source = patternSource(400, constant(0.5f, 0.5f));
    const int id = playing(source.get());
    mixer->setVolume(id, 0.0f, framesToSeconds(100));
    const std::vector<float> mix = mixFrames(150);
    EXPECT_GT(mix[2 * 98], 0.0f);
    EXPECT_FLOAT_EQ(mix[2 * 99], 0.0f);
    EXPECT_FALSE(mixer->isPlaying(id));
    // The finished channel can no longer be found by its id, but it still counts as a child until
    // removeDeadChannels() runs.
    EXPECT_EQ(mixer->findChannel(id), nullptr);
    EXPECT_EQ(mixer->countChildren(), 1);
    mixer->removeDeadChannels();
    EXPECT_EQ(mixer->countChildren(), 0);
}

// A fade that the channel's counter of frames used to leave short of its
// target: the channel ends on the fade's last frame, and the frame before it
// still carries the fade.
TEST_F(MixerTest, MinuteLongFadeToSilenceEndsTheChannelOnItsLastFrame) {
    const int bufferFrames = 8192;
    useDevice(deviceSpec(44100, AUDIO_S16LSB, 2, bufferFrames));
    // Loops, so that only the fade can end the channel and not the end of 1000 frames of sound.
    auto source = patternSource(1000, constant(0.5f, 0.5f), true);
    const int id = playing(source.get());
    mixer->setVolume(id, 0.0f, 60.0);
    const int64_t fadeFrames = mixer->framesIn(60.0);
    ASSERT_NEAR(double(fadeFrames), 60.0 * 44100, 1.0);

    int64_t mixed = 0;
    std::vector<float> mix;
    // The second condition stops the test if the channel never ends. At 2646000 frames the fade
    // should take 323 callbacks of 8192.
    while (mixer->isPlaying(id) && mixed <= fadeFrames) {
        mix = mixFrames(bufferFrames);
        mixed += bufferFrames;
    }
    ASSERT_FALSE(mixer->isPlaying(id));
    // The last callback held the fade's last frame.
    ASSERT_LT(mixed - bufferFrames, fadeFrames);
    ASSERT_GE(mixed, fadeFrames);
    int64_t lastHeard = -1;
    for (int k = 0; k < bufferFrames; ++k)
        if (mix[size_t(2 * k)] != 0.0f) lastHeard = mixed - bufferFrames + k;
    // The fade's last frame, number fadeFrames - 1, already has zero volume, so the last one heard
    // lies before it.
    EXPECT_LE(lastHeard, fadeFrames - 2);
    // Allows the silence to begin early by no more than one run of frames.
    EXPECT_GE(lastHeard, fadeFrames - 1 - MixerChannel::kSlideRunFrames);
}

// Volume and pan slide at once, into callbacks of uneven sizes: every frame
// carries the gains of the values start + rate x frames elapsed, the slide's
// step applied before the frame. The pan stays on one side of the centre,
// where its gains bend and the linear ramp of a run is not exact.
TEST_F(MixerTest, SlidesFollowStartPlusRateTimesElapsedFrameByFrame) {
    auto source = patternSource(1000, constant(0.5f, 0.5f), true);
    const int id = playing(source.get());
    mixer->setPan(id, -1.0f, 0);
    // Both lengths are asked from the mixer, because seconds are cut to whole frames: 0.75 s at
    // 22050 Hz is 16537 frames, not 16537.5.
    const int32_t volumeFrames = mixer->framesIn(5.0);
    const int32_t panFrames = mixer->framesIn(0.75);
    mixer->setVolume(id, 0.0f, 5.0);
    mixer->setPan(id, -0.2f, 0.75);
    // The straight line from start to target, held at the target once the frames are used up.
    const auto valueAt = [](double start, double target, int32_t frames, int64_t elapsed) {
        return elapsed < frames ? start + (target - start) / frames * double(elapsed) : target;
    };
    int64_t done = 0;
    // The callbacks add up to 28322 frames. The pan reaches its target within the eighth of them,
    // while the volume is still sliding after the last.
    for (int frames : {777, 4096, 1, 31, 33, 8192, 2000, 5000, 8192}) {
        const std::vector<float> mix = mixFrames(frames);
        for (int k = 0; k < frames; ++k) {
            // One is added because the slide steps before the frame is mixed.
            const int64_t elapsed = done + k + 1;
            const double gain = 0.5 * valueAt(1000.0, 0.0, volumeFrames, elapsed) / 1000.0;
            const double pan = valueAt(-1000.0, -200.0, panFrames, elapsed) / 1000.0;
            // The pan stays negative, so the left gain is capped at 1 and only the volume shapes
            // this side, while the right side carries both slides.
            ASSERT_NEAR(mix[size_t(2 * k)], gain * std::min(1.0, 1.0 - pan), 1e-6) << elapsed;
            ASSERT_NEAR(mix[size_t(2 * k + 1)], gain * std::min(1.0, 1.0 + pan), 1e-6) << elapsed;
        }
        done += frames;
        const MixerChannel* channel = mixer->findChannel(id);
        const double volume = valueAt(1000.0, 0.0, volumeFrames, done);
        EXPECT_NEAR(channel->_volume.value(), volume, volume * 1e-7);
        EXPECT_EQ(channel->_volume.framesLeft(), volumeFrames - done);
    }
    EXPECT_EQ(mixer->findChannel(id)->_pan.value(), -200.0f);
}

struct PitchSlideCase {
    const char* name;
    float from;
    float to;
    double duration;
};

class MixerPitchSlideTest : public MixerTest,
                            public ::testing::WithParamInterface<PitchSlideCase> {};

// The source frame played at every output frame stays within one frame of
// the position summed exactly from the slide's frequency at each frame, with
// the fraction dropped at the end of every callback as the mixer does.
TEST_P(MixerPitchSlideTest, PositionStaysWithinAFrameOfTheExactOne) {
    const PitchSlideCase& c = GetParam();
    // The rate of the default device, which turns a frequency into source frames per output frame.
    const int rate = 22050;
    // Frame i holds i / 100000, which stays below the clipping level.
    auto source =
        patternSource(60000, [](int frame) { return std::make_pair(frame / 100000.0f, 0.0f); });
    const int id = playing(source.get());
    mixer->setFrequency(id, c.from, 0);
    // Slides on from the frequency that the call before set at once.
    mixer->setFrequency(id, c.to, c.duration);
    const int32_t slideFrames = mixer->framesIn(c.duration);
    double exact = 0.0;
    int64_t done = 0;
    for (int frames : {3000, 8000, 1, 7000, 8192}) {
        const std::vector<float> mix = mixFrames(frames);
        for (int k = 0; k < frames; ++k) {
            // Recovers the number of the source frame from its sample value. Rounding is needed
            // because i / 100000 is not exact in a float.
            const double played = std::round(mix[size_t(2 * k)] * 100000.0);
            ASSERT_NEAR(played, std::floor(exact), 1.0) << "output frame " << done + k;
            const int64_t elapsed = done + k + 1;
            const double hz = elapsed < slideFrames
                                  ? c.from + double(c.to - c.from) / slideFrames * double(elapsed)
                                  : c.to;
            // Moves on after the frame is compared, at the frequency the slide has reached by
            // then. An octave up in 11025 frames gains 2 Hz a frame, so the first move is 22052 /
            // 22050 of a source frame.
            exact += hz / rate;
        }
        // The mixer keeps whole frames between callbacks, so the exact position must lose its
        // fraction at the same places or the two would drift apart.
        exact = std::floor(exact);
        done += frames;
        EXPECT_NEAR(mixer->findChannel(id)->playCursor / 2, exact, 1.0);
    }
}

// The fastest case stays below two source frames per output frame, so 26193 output frames fit in
// the 60000 of the source. The slow rise gains about 0.00004 Hz a frame, which is lost if it is
// added to a float near 20000. A channel slid down to 0 Hz stands still but stays alive.
INSTANTIATE_TEST_SUITE_P(Cases, MixerPitchSlideTest,
                         ::testing::Values(PitchSlideCase{"octaveUp", 22050.0f, 44100.0f, 0.5},
                                           PitchSlideCase{"downToAQuarter", 44100.0f, 5512.5f, 1.0},
                                           PitchSlideCase{"toAStop", 22050.0f, 0.0f, 0.3},
                                           PitchSlideCase{"slowRise", 20000.0f, 20001.0f, 1.2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Seconds and the frames they become at 22050 Hz; negative seconds give negative frames.
struct DurationCase {
    double seconds;
    int32_t frames;
};

class MixerDurationTest : public MixerTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(MixerDurationTest, DurationsBecomeWholeFramesWithinTheCounter) {
    EXPECT_EQ(mixer->framesIn(GetParam().seconds), GetParam().frames);
}

// Part frames are cut off, so 1/44100 s, half a frame, becomes 0. Durations too long for the
// counter stop at its limits, and a NaN counts as no time at all.
INSTANTIATE_TEST_SUITE_P(Cases, MixerDurationTest,
                         ::testing::Values(DurationCase{0.5, 11025}, DurationCase{0.0, 0},
                                           DurationCase{1.0 / 44100, 0}, DurationCase{-1.0, -22050},
                                           DurationCase{1e12, INT32_MAX},
                                           DurationCase{-1e12, INT32_MIN},
                                           DurationCase{std::nan(""), 0}));

TEST_F(MixerTest, InstantSilenceKeepsPlayingAndNegativeDurationsChangeNothing) {
    auto source = patternSource(400, constant(0.5f, 0.5f));
    const int id = playing(source.get());
    // Silence set at once is a plain volume change. Only a fade over time that reaches zero
    // finishes the channel, so this one can be turned up again.
    mixer->setVolume(id, 0.0f, 0);
    mixFrames(50);
    EXPECT_TRUE(mixer->isPlaying(id));
    // Minus one second becomes a negative number of frames, on which a slide holds its value: the
    // pan stays in the centre and the left side keeps its full 0.5.
    mixer->setPan(id, 1.0f, -1.0);
    mixer->setVolume(id, 1.0f, 0);
    const std::vector<float> mix = mixFrames(50);
    EXPECT_FLOAT_EQ(mix[0], 0.5f);
    EXPECT_FLOAT_EQ(mixer->findChannel(id)->_pan.value(), 0.0f);
}

struct PitchCase {
    float frequency;
    std::vector<int> frames;  // the source frames played by the first outputs
};

class MixerPitchTest : public MixerTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(MixerPitchTest, NearestFrameResampling) {
    auto source = patternSource(1000, ramp());
    const int id = playing(source.get());
    mixer->setFrequency(id, GetParam().frequency, 0);
    const std::vector<float> mix = mixFrames(8);
    for (size_t k = 0; k < GetParam().frames.size(); ++k)
        EXPECT_FLOAT_EQ(mix[2 * k], GetParam().frames[k] / 1000.0f) << "output frame " << k;
}

// The position is cut to a whole frame and not rounded. At 33075 Hz the step is 1.5, so positions
// 0, 1.5, 3, 4.5 and 6 play frames 0, 1, 3, 4 and 6. At 0 Hz the first frame repeats.
INSTANTIATE_TEST_SUITE_P(Cases, MixerPitchTest,
                         ::testing::Values(PitchCase{22050.0f, {0, 1, 2, 3, 4}},
                                           PitchCase{44100.0f, {0, 2, 4, 6, 8}},
                                           PitchCase{11025.0f, {0, 0, 1, 1, 2}},
                                           PitchCase{33075.0f, {0, 1, 3, 4, 6}},
                                           PitchCase{0.0f, {0, 0, 0, 0, 0}}));

TEST_F(MixerTest, SourceAtTwiceTheDeviceRateSkipsEveryOtherFrame) {
    auto source = patternSource(1000, ramp(), false, 1, 44100);
    playing(source.get());
    const std::vector<float> mix = mixFrames(4);
    // The channel starts at the source's own 44100 Hz, two source frames per output frame, so
    // output frame 3 plays source frame 6.
    EXPECT_FLOAT_EQ(mix[2 * 3], 0.006f);
}

TEST_F(MixerTest, PositionIsEvenAndRelativeToTheSound) {
    auto source = patternSource(1001, ramp());
    const int id = mixer->play(source.get(), false);
    mixer->setPosition(id, 0.5f);
    // Half of 2002 samples is 1001, a right sample, so the cursor goes down to 1000, the left
    // sample of frame 500.
    EXPECT_EQ(mixer->findChannel(id)->playCursor, 1000);
    mixer->setPosition(id, -2.0f);
    EXPECT_EQ(mixer->findChannel(id)->playCursor, 0);
}

TEST_F(MixerTest, StaticSourceLoopsOrEnds) {
    auto looping = patternSource(100, ramp(), true);
    auto once = patternSource(100, ramp(), false);
    const int loopId = playing(looping.get());
    // The looping source is sent to the left side and the other to the right, so each can be read
    // from the mix alone.
    mixer->setPan(loopId, -1.0f, 0);
    const int onceId = playing(once.get());
    mixer->setPan(onceId, 1.0f, 0);
    const std::vector<float> mix = mixFrames(250);
    EXPECT_FLOAT_EQ(mix[2 * 100], 0.0f);
    // Frame 105 is frame 5 of the second pass, and frame 249 below is frame 49 of the third.
    EXPECT_FLOAT_EQ(mix[2 * 105], 0.005f);
    EXPECT_FLOAT_EQ(mix[2 * 249], 0.049f);
    EXPECT_FLOAT_EQ(mix[2 * 99 + 1], 0.099f);
    EXPECT_FLOAT_EQ(mix[2 * 100 + 1], 0.0f);
    EXPECT_TRUE(mixer->isPlaying(loopId));
    EXPECT_FALSE(mixer->isPlaying(onceId));
}

TEST_F(MixerTest, PlaysBeyondTheLimitRemoveTheOldestChannel) {
    // The fourth argument limits the source to two channels at once, and channels that were
    // created but not started count towards it.
    auto source = patternSource(64, ramp(), false, 2);
    const int first = mixer->play(source.get(), false);
    const int second = mixer->play(source.get(), false);
    const int third = mixer->play(source.get(), false);
    EXPECT_EQ(mixer->findChannel(first), nullptr);
    EXPECT_NE(mixer->findChannel(second), nullptr);
    EXPECT_NE(mixer->findChannel(third), nullptr);
    // Starting the id of a removed channel does nothing and does not bring it back.
    mixer->start(first);
    EXPECT_FALSE(mixer->isPlaying(first));
}

TEST_F(MixerTest, StoppedIdsAreNeverHandedOutAgain) {
    auto a = patternSource(64, ramp());
    auto b = patternSource(64, ramp());
    const int id = playing(a.get());
    playing(b.get());
    mixer->stop(id);
    EXPECT_FALSE(mixer->isPlaying(id));
    // The two earlier channels took the ids up to id + 1, and the stopped one is not reused, so an
    // old id cannot reach a newer channel.
    EXPECT_GT(mixer->play(a.get(), false), id + 1);
    mixer->stopSource(a.get());
    // Only the channel of the other source is left; stopped channels are gone from the count
    // without a call of removeDeadChannels().
    EXPECT_EQ(mixer->countChildren(), 1);
    for (int bad : {-1, 999}) {
        // Ids that belong to no channel are ignored.
        mixer->setVolume(bad, 0.5f, 0);
        EXPECT_FALSE(mixer->isPlaying(bad));
    }
}

struct FormatCase {
    Uint16 format;
    float value;                 // on each of two playing channels; 0 for none
    std::vector<uint8_t> bytes;  // the first output sample
};

class MixerFormatTest : public MixerTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(MixerFormatTest, ClipsAndConvertsToTheDeviceFormat) {
    const FormatCase& c = GetParam();
    useDevice(deviceSpec(22050, c.format));
    auto a = patternSource(64, constant(c.value, c.value));
    auto b = patternSource(64, constant(c.value, c.value));
    // For 0 nothing is played at all, so the case shows what silence looks like in the format,
    // such as 128 for unsigned bytes.
    if (c.value != 0.0f) {
        playing(a.get());
        playing(b.get());
    }
    mixFrames(4);
    const std::vector<uint8_t> first(output.begin(), output.begin() + long(c.bytes.size()));
    EXPECT_EQ(first, c.bytes);
    // The last sample is compared too, which shows that the conversion reaches the end of the
    // buffer.
    EXPECT_EQ(std::vector<uint8_t>(output.end() - long(c.bytes.size()), output.end()), c.bytes);
}

// Two channels double the value: 0.25 becomes 0.5, times 32760 is 16380, or 0x3FFC, stored in the
// byte order of the format. Sums of 1.6 are clipped to 1 first. Unsigned formats add half their
// range, so full negative is 32768 - 32760 = 8 in 16 bits and 128 - 125 = 3 in 8 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixerFormatTest,
    ::testing::Values(FormatCase{AUDIO_S16LSB, 0.8f, {0xF8, 0x7F}},   // clipped to 32760
                      FormatCase{AUDIO_S16LSB, -0.8f, {0x08, 0x80}},  // clipped to -32760
                      FormatCase{AUDIO_S16LSB, 0.25f, {0xFC, 0x3F}},  // 16380
                      FormatCase{AUDIO_S16LSB, 0.0f, {0x00, 0x00}},
                      FormatCase{AUDIO_S16MSB, 0.25f, {0x3F, 0xFC}},
                      FormatCase{AUDIO_U16LSB, 0.0f, {0x00, 0x80}},
                      FormatCase{AUDIO_U16MSB, -0.8f, {0x00, 0x08}},  // 8
                      FormatCase{AUDIO_U8, 0.0f, {128}}, FormatCase{AUDIO_U8, 0.8f, {253}},
                      FormatCase{AUDIO_U8, -0.8f, {3}}, FormatCase{AUDIO_S8, 0.25f, {62}}));

TEST_F(MixerTest, MonoDeviceGetsTheAverageOfBothSides) {
    useDevice(deviceSpec(22050, AUDIO_S16LSB, 1));
    auto source = patternSource(64, constant(0.5f, 0.0f));
    playing(source.get());
    mixFrames(8);
    // The last of the 8 mono samples, low byte first. The average of 0.5 and 0 is 0.25, and 0.25 x
    // 32760 = 8190.
    EXPECT_EQ(output[14] | (output[15] << 8), 8190);
}

TEST_F(MixerTest, StreamRewindsForEveryNewChannel) {
    const std::vector<uint8_t> file = oggtest::encode(22050, 22050, 1, oggtest::sine(440, 22050));
    MixerOGGstream stream(file.data(), int32_t(file.size()), false, 1);
    const int first = playing(&stream);
    const std::vector<float> start = mixFrames(512);
    // Brings the stream to frame 16896 of 22050, well away from its start but not yet at its end.
    for (int i = 0; i < 4; ++i) mixFrames(4096);
    EXPECT_TRUE(mixer->isPlaying(first));
    const int second = playing(&stream);
    // The stream allows one playback, so the new channel has pushed out the old one.
    EXPECT_EQ(mixer->findChannel(first), nullptr);
    // Exact equality holds only if decoding starts again from the first frame with nothing left
    // over from the earlier playback.
    EXPECT_EQ(mixFrames(512), start);
    EXPECT_TRUE(mixer->isPlaying(second));
}

TEST_F(MixerTest, LoopingStreamContinuesWithTheFirstBlock) {
    const int frames = 5000;
    // The buffer has to hold all 10100 frames of the single callback below, so that both loop
    // points fall inside one mix. Device and file share one rate, so no fraction is dropped at
    // block ends.
    useDevice(deviceSpec(22050, AUDIO_S16LSB, 2, 16384));
    const std::vector<uint8_t> file = oggtest::encode(frames, 22050, 1, oggtest::sine(440, 22050));
    MixerOGGstream looping(file.data(), int32_t(file.size()), true, 1);
    MixerOGGstream once(file.data(), int32_t(file.size()), false, 1);
    const int loopId = playing(&looping);
    const int onceId = playing(&once);
    mixer->setPan(onceId, 1.0f, 0);
    mixer->setPan(loopId, -1.0f, 0);
    const std::vector<float> mix = mixFrames(2 * frames + 100);
    for (int k = 0; k < 100; ++k) {
        ASSERT_FLOAT_EQ(mix[2 * (frames + k)], mix[2 * k]) << k;
        // The second loop point is checked as well as the first, since the stream has to rewind
        // itself each time.
        ASSERT_FLOAT_EQ(mix[2 * (2 * frames + k)], mix[2 * k]) << k;
        // The stream that does not loop is alone on the right side, which falls silent after its
        // 5000 frames.
        ASSERT_FLOAT_EQ(mix[2 * (frames + k) + 1], 0.0f) << k;
    }
    EXPECT_TRUE(mixer->isPlaying(loopId));
    EXPECT_FALSE(mixer->isPlaying(onceId));
}

}  // namespace

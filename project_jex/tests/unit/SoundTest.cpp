/*
 * Checks how Sound, SoundChannel and SoundStream start, replace and control channels in the mixer.
 * The fixture prepares silent audio and a short sound, time moves only when a test calls advance,
 * and results are read from the mixer's own channel list. A SoundChannel refers to its channel by
 * id, so it may outlive that channel and must then do nothing. A SoundStream owns its playback:
 * destroying it removes its channel, while destroying a SoundChannel does not.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/Mixer.h"
#include "audio/MixerChannel.h"
#include "audio/Sound.h"
#include "audio/SoundChannel.h"
#include "audio/SoundStream.h"
#include "support/AudioDeviceFixture.h"
#include "support/EngineScope.h"
#include "support/FatalReport.h"
#include "support/OggTestSound.h"

namespace {

// A sound of 0.2 s at 22050 Hz on a device that only the test mixes.
class SoundTest : public AudioDeviceFixture {
protected:
    // The base set-up comes first, and the sound file must exist before a test constructs a Sound
    // from it.
    void SetUp() override {
        AudioDeviceFixture::SetUp();
        startSilentAudio();
        writeSound("pop.ogg", oggtest::encode(4410, 22050, 1, oggtest::sine(440, 22050)));
    }

    Mixer& mixer() { return *audio->_mixer; }

    // The playing channels, in creation order.
    std::vector<int> playingIds() {
        // Walks the mixer's linked children and skips those not playing, so a channel can be in
        // the list and still be missing here.
        std::vector<int> ids;
        for (BasicLink* node = mixer()._firstChild; node; node = node->_next) {
            auto* channel = static_cast<MixerChannel*>(node);
            if (channel->bPlaying) ids.push_back(channel->_id);
        }
        return ids;
    }

    static void advance(uint32_t milliseconds) { fakeMilliseconds += milliseconds; }
};

TEST_F(SoundTest, PlaysCloserThanTheMinimumIntervalAreDropped) {
    Sound sound("pop.ogg", false, 8);
    sound._minInterval = 0.025;
    sound.play();
    advance(10);
    sound.play();
    advance(20);
    // This is 30 ms after the first play, beyond the 25 ms minimum. It is accepted only because
    // the dropped play at 10 ms did not count as the last one; measured from there, 20 ms would be
    // too soon.
    sound.play();
    EXPECT_EQ(playingIds().size(), 2u);
    EXPECT_EQ(mixer().countChildren(), 2);
    EXPECT_DOUBLE_EQ(sound._lastPlayTime, clock->now());
}

TEST_F(SoundTest, PlayBeyondTheLimitReplacesTheOldestChannel) {
    Sound sound("pop.ogg", false, 3);
    for (int i = 0; i < 4; ++i) sound.play();
    // Ids count up from 0 and are not reused: the fourth play gets 3 and channel 0 gives way.
    EXPECT_EQ(playingIds(), (std::vector<int>{1, 2, 3}));
}

struct FrequencyCase {
    float value;
    float hz;
};

class SoundFrequencyTest : public SoundTest, public ::testing::WithParamInterface<FrequencyCase> {};

TEST_P(SoundFrequencyTest, RatioOrHertz) {
    Sound sound("pop.ogg", false, 1);
    SoundChannel channel(&sound);
    // Values up to 100 multiply the sound's own 22050 Hz, so 100 gives 2205000; above that the
    // value is taken as hertz, so 100.5 stays 100.5. A negative value ends at 0.
    channel.setFrequency(GetParam().value, 0);
    EXPECT_FLOAT_EQ(mixer().findChannel(channel._channelId)->_frequency.value(), GetParam().hz);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundFrequencyTest,
    ::testing::Values(FrequencyCase{1.0f, 22050.0f}, FrequencyCase{2.0f, 44100.0f},
                      FrequencyCase{100.0f, 2205000.0f}, FrequencyCase{100.5f, 100.5f},
                      FrequencyCase{150.0f, 150.0f}, FrequencyCase{-1.0f, 0.0f}));

TEST_F(SoundTest, SemitonesUseTheFixedFactor) {
    EXPECT_FLOAT_EQ(Sound::semitoneRatio(0), 1.0f);
    EXPECT_FLOAT_EQ(Sound::semitoneRatio(1), 1.0595f);
    EXPECT_FLOAT_EQ(Sound::semitoneRatio(-1), 0.94384146f);
    // Twelve steps of 1.0595 give about 2.0008, slightly more than a true octave.
    EXPECT_NEAR(Sound::semitoneRatio(12), 2.0008, 1e-4);
    Sound sound("pop.ogg", false, 1);
    sound.playSemitones(12);
    EXPECT_FLOAT_EQ(mixer().findChannel(playingIds()[0])->_frequency.value(),
                    22050.0f * Sound::semitoneRatio(12));
}

TEST_F(SoundTest, RandomPitchStaysInItsRange) {
    Sound sound("pop.ogg", false, 1);
    // With no pitch range set, the random value has no effect.
    EXPECT_FLOAT_EQ(sound.randomPitch(0.7f), 1.0f);
    sound._minPitch = -0.1f;
    sound._maxPitch = 0.3f;
    EXPECT_FLOAT_EQ(sound.randomPitch(0.0f), 0.9f);
    // Halfway from -0.1 to 0.3 is 0.1, which is added to 1.
    EXPECT_FLOAT_EQ(sound.randomPitch(0.5f), 1.1f);
    sound.play();
    const float hz = mixer().findChannel(playingIds()[0])->_frequency.value();
    EXPECT_GE(hz, 0.9f * 22050.0f);
    // The random pitch must lie from 19845 Hz up to, but not including, 28665 Hz.
    EXPECT_LT(hz, 1.3f * 22050.0f);
}

struct PanCase {
    float x;
    float pan;
};

class SoundPanTest : public SoundTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(SoundPanTest, PanFollowsXAcrossTheView) {
    Sound sound("pop.ogg", false, 1);
    sound.playAtX(Vec3(GetParam().x, 50.0f, 0.0f));
    // Pan is 2.5 times x, held within -1000 to 1000: 200 gives 500, while -1000 would give -2500
    // and stops at -1000.
    EXPECT_FLOAT_EQ(mixer().findChannel(playingIds()[0])->_pan.value(), GetParam().pan);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundPanTest,
                         ::testing::Values(PanCase{200.0f, 500.0f}, PanCase{-1000.0f, -1000.0f},
                                           PanCase{0.0f, 0.0f}, PanCase{400.0f, 1000.0f},
                                           PanCase{-400.0f, -1000.0f}));

TEST_F(SoundTest, HandleOfAnEndedChannelDoesNothing) {
    Sound sound("pop.ogg", false, 1);
    SoundChannel channel(&sound);
    channel.play();
    EXPECT_TRUE(channel.isPlaying());
    // With a limit of one, this play ends the handle's channel and puts another in its place.
    sound.play();
    EXPECT_FALSE(channel.isPlaying());
    const int other = playingIds()[0];
    // None of these calls may reach the replacement channel, whose volume, pan and cursor are
    // checked below, and play must not revive the ended one.
    channel.setVolume(0.0f, 0);
    channel.setPan(1.0f, 0);
    channel.setFrequency(2.0f, 0);
    channel.setPosition(0.5f);
    channel.play();
    channel.stop();
    EXPECT_FALSE(channel.isPlaying());
    const MixerChannel* remaining = mixer().findChannel(other);
    ASSERT_NE(remaining, nullptr);
    EXPECT_FLOAT_EQ(remaining->_volume.value(), 1000.0f);
    EXPECT_FLOAT_EQ(remaining->_pan.value(), 0.0f);
    EXPECT_EQ(remaining->playCursor, 0);
}

TEST_F(SoundTest, DestroyedHandleLeavesTheChannelPlaying) {
    Sound sound("pop.ogg", true, 1);
    { SoundChannel(&sound).play(); }
    EXPECT_EQ(playingIds().size(), 1u);
    // The handle is gone, so the channel is stopped through the audio device instead.
    audio->stopAll();
    EXPECT_TRUE(playingIds().empty());
}

TEST(SoundChannelTest, NullSoundIsAProgrammingFault) {
    EngineScope engine;
    // The expected text is the condition that the constructor checks.
    EXPECT_FATAL(SoundChannel(nullptr), "pSound!=nullptr");
}

TEST_F(SoundTest, BrokenSoundFileLoadsSilent) {
    // These bytes are no Ogg stream. Loading must still yield a usable sound, whose channel ends
    // at the first mix and adds nothing to the output.
    writeSound("broken.ogg", std::vector<uint8_t>(500, 0x11));
    Sound sound("broken.ogg", false, 1);
    SoundChannel channel(&sound);
    channel.play();
    EXPECT_TRUE(channel.isPlaying());
    std::vector<uint8_t> out(4096);
    // Keeps the audio callback from running while the test mixes by hand.
    SDL_LockAudio();
    mixer().mix(out.data(), int(out.size()));
    SDL_UnlockAudio();
    EXPECT_FALSE(channel.isPlaying());
    EXPECT_EQ(out, std::vector<uint8_t>(4096, 0));
}

TEST_F(SoundTest, StreamPlaysFromTheStartAndIsNeverRestartedWhilePlaying) {
    writeSound("music.ogg", oggtest::encode(22050, 22050, 2, oggtest::sine(220, 22050)));
    auto stream = std::make_unique<SoundStream>("music.ogg", true);
    stream->play();
    const int first = stream->_channelId;
    std::vector<uint8_t> out(4096);
    // Moves playback on, so that the cursor of 0 after the restart below means something.
    mixer().mix(out.data(), int(out.size()));
    stream->play();
    EXPECT_EQ(stream->_channelId, first);
    stream->stop();
    EXPECT_FALSE(stream->isPlaying());
    stream->play();
    // A restart after stop takes a new channel with a higher id, not the old one.
    EXPECT_GT(stream->_channelId, first);
    EXPECT_EQ(mixer().findChannel(stream->_channelId)->playCursor, 0);
    // Destroyed while playing, to show that its channel leaves the mixer with it.
    stream.reset();
    EXPECT_EQ(mixer().countChildren(), 0);
}

}  // namespace

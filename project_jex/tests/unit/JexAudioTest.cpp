/*
 * Tests the audio system from its configuration down to the samples the device receives. The
 * fixture starts JexAudio, stream() supplies looping test tracks, and setMusic puts a track on a
 * mixer channel; the device callback then mixes it and update clears away what has finished. Most
 * checks read internal state such as the current track, the channel id and the device's spec, and
 * others search the log. The last test compares real output with a separately decoded copy of the
 * same sound.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio/Mixer.h"
#include "audio/MixerChannel.h"
#include "audio/MixerOGGstatic.h"
#include "audio/Sound.h"
#include "audio/SoundStream.h"
#include "support/AudioDeviceFixture.h"
#include "support/OggTestSound.h"

namespace {

struct BufferCase {
    int32_t frequency;
    double duration;
    uint16_t samples;
};

class RequestedSamplesTest : public ::testing::TestWithParam<BufferCase> {};

TEST_P(RequestedSamplesTest, ProductTruncatedWithTheLowByteCleared) {
    EXPECT_EQ(JexAudio::requestedSamples(GetParam().frequency, GetParam().duration),
              GetParam().samples);
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestedSamplesTest,
                         ::testing::Values(BufferCase{22050, 0.1, 2048},
                                           BufferCase{44100, 0.1, 4352},
                                           BufferCase{11025, 0.1, 1024},
                                           BufferCase{22050, 0.001, 0},
                                           BufferCase{700000, 0.1, 4352},  // 70000 keeps 16 bits
                                           BufferCase{22050, 1e300, 0}));

class JexAudioTest : public AudioDeviceFixture {
protected:
    // Positions of the lines in the log, or npos for a missing one.
    static void expectInOrder(const std::string& log, const std::vector<std::string>& lines) {
        // Each search starts behind the previous hit, so a line listed twice must also occur twice
        // in the log, as the frequency does for the desired and the obtained spec.
        size_t from = 0;
        for (const std::string& line : lines) {
            const size_t at = log.find(line, from);
            ASSERT_NE(at, std::string::npos) << line;
            from = at + line.size();
        }
    }

    // Writes one second of a 440 Hz mono tone and opens it as a looping stream. The fixture owns
    // the stream; the returned pointer stays valid when more are added, because the vector moves
    // only the owning pointers.
    SoundStream* stream(const char* name) {
        writeSound(name, oggtest::encode(22050, 22050, 1, oggtest::sine(440, 22050)));
        streams.push_back(std::make_unique<SoundStream>(name, true));
        return streams.back().get();
    }

    // A restarted track gets a new channel id, so an unchanged id shows that it played on; -1
    // stands for a track that is not playing.
    int channelOf(SoundStream* s) const { return s->isPlaying() ? s->_channelId : -1; }

    void TearDown() override {
        // Members are destroyed only after TearDown has returned, so without this the streams
        // would outlive the base class's clean-up.
        streams.clear();
        AudioDeviceFixture::TearDown();
    }

    std::vector<std::unique_ptr<SoundStream>> streams;
};

TEST_F(JexAudioTest, MissingKeysGetTheirDefaultsAndTheDeviceIsLogged) {
    startAudio();
    // Read before stopAudio, so the defaults must be stored at start and not just by the
    // write-back at shutdown.
    EXPECT_EQ(config->getString("JexAudio", "bMute"), "No");
    EXPECT_EQ(config->getString("JexAudio", "frequency"), "22050");
    EXPECT_EQ(config->getString("JexAudio", "mixBufferDuration"), "0.10000000");
    ASSERT_NE(audio->_mixer, nullptr);
    stopAudio();
    expectInOrder(logText(),
                  {"JexAudio(): Starting...", "JexAudio(): Desired audio spec:",
                   "dumpInfo(): \tfreq: 22050", "dumpInfo(): \tformat: AUDIO_S16LSB",
                   "dumpInfo(): \tchannels 2", "dumpInfo(): \tsamples 2048",
                   "JexAudio(): Obtained audio spec:", "dumpInfo(): \tfreq: 22050",
                   "Mixer(): Allocating mix buffer: 4096 samples", "JexAudio(): Started."});
}

TEST_F(JexAudioTest, RateSetAtRunTimeIsWrittenBackAtShutdown) {
    config->setInt("JexAudio", "frequency", 44100);
    startAudio();
    EXPECT_EQ(audio->_mixer->_spec.freq, 44100);
    // A new rate does not touch the open device; it is this field, not the device's rate, that
    // shutdown saves.
    audio->frequency = 11025;
    EXPECT_EQ(audio->_mixer->_spec.freq, 44100);
    stopAudio();
    EXPECT_EQ(config->getInt("JexAudio", "frequency"), 11025);
    EXPECT_NE(logText().find("dumpInfo(): \tsamples 4352"), std::string::npos);
}

TEST_F(JexAudioTest, RateThatNoDeviceTakesFallsBackToTheDefault) {
    config->setInt("JexAudio", "frequency", -5);
    startAudio();
    EXPECT_EQ(audio->frequency, 22050);
    EXPECT_EQ(audio->_mixer->_spec.freq, 22050);
}

TEST_F(JexAudioTest, MutedOpensNothingAndPlaysNothing) {
    config->setBool("JexAudio", "bMute", true);
    startAudio();
    EXPECT_EQ(audio->_mixer, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // The file does not exist and the log must show no attempt to load it, whereas the stream
    // below does read its file while muted.
    Sound sound("no-such-file.ogg", false, 1);
    sound.play();
    SoundStream* music = stream("music.ogg");
    EXPECT_NE(music->_file.data(), nullptr);
    audio->setMusic(music);
    EXPECT_EQ(audio->_music, music);
    EXPECT_FALSE(music->isPlaying());
    audio->setMusicVolume(0.5f);
    // There is no mixer here, so these calls must cope with a null one. Muted, stopAll keeps the
    // current track; with a mixer it clears it.
    audio->stopAll();
    audio->update();
    EXPECT_EQ(audio->_music, music);
    stopAudio();
    const std::string log = logText();
    expectInOrder(log, {"JexAudio(): Starting...", "JexAudio(): Sound has been muted.",
                        "JexAudio(): Started."});
    EXPECT_EQ(log.find("Desired"), std::string::npos);
    EXPECT_EQ(log.find("Loading sound file"), std::string::npos);
}

TEST_F(JexAudioTest, CurrentMusicSwitchesWithoutRestartingTheSameTrack) {
    startSilentAudio();
    SoundStream* a = stream("a.ogg");
    SoundStream* b = stream("b.ogg");
    audio->setMusic(a);
    const int first = channelOf(a);
    ASSERT_GE(first, 0);
    audio->setMusic(a);
    EXPECT_EQ(channelOf(a), first);
    audio->setMusic(b);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    audio->setMusic(nullptr);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(audio->_music, nullptr);
}

// The log names each track as it starts, and only then.
TEST_F(JexAudioTest, LogNamesEachTrackAsItStarts) {
    startSilentAudio();
    SoundStream* a = stream("a.ogg");
    SoundStream* b = stream("b.ogg");
    // Four calls make three starts: the repeated a is ignored, while the last one follows b and
    // starts afresh.
    for (SoundStream* next : {a, a, b, a}) audio->setMusic(next);
    audio->fadeMusic(0.0f, 2.0);
    // Still fading: it plays on rather than starting again.
    audio->setMusic(a);
    const std::string log = logText();
    expectInOrder(log,
                  {"SoundStream(): Music 'a.ogg' starts.", "SoundStream(): Music 'b.ogg' starts.",
                   "SoundStream(): Music 'a.ogg' starts."});
    size_t starts = 0;
    for (size_t at = log.find("starts."); at != std::string::npos; at = log.find("starts.", at + 1))
        ++starts;
    EXPECT_EQ(starts, 3u);
}

TEST_F(JexAudioTest, FadesKeepOrForgetTheTrack) {
    startSilentAudio();
    SoundStream* a = stream("a.ogg");
    audio->setMusic(a);
    const int id = channelOf(a);
    audio->fadeMusic(0.5f, 1.0);
    EXPECT_EQ(audio->_music, a);
    // Only the fade to zero gives up the current track, at once, though its channel sounds until
    // the fade is over.
    audio->fadeMusic(0.0f, 2.0);
    EXPECT_EQ(audio->_music, nullptr);
    EXPECT_TRUE(a->isPlaying());
    // Still fading: setting it again finds it playing and does not restart it.
    audio->setMusic(a);
    EXPECT_EQ(channelOf(a), id);
    // Setting the track again leaves its fade running: two seconds at 22050 Hz are 44100 frames,
    // none of them mixed yet.
    EXPECT_NEAR(audio->_mixer->findChannel(id)->_volume.framesLeft(), 44100, 1);
}

// A fade-out of a minute ends the track when the minute is over, through the
// device callback and the per-frame clean-up, instead of leaving it playing
// quietly.
TEST_F(JexAudioTest, MinuteLongMusicFadeEndsTheTrackWhenItIsOver) {
    startSilentAudio();
    SoundStream* a = stream("a.ogg");
    audio->setMusic(a);
    audio->fadeMusic(0.0f, 60.0);
    const SDL_AudioSpec& spec = audio->_mixer->_spec;
    const int64_t fadeFrames = audio->_mixer->framesIn(60.0);
    std::vector<Uint8> buffer(spec.size);
    int64_t played = 0;
    // The frame limit ends the loop even if the track never stops. The test calls the callback
    // itself, so the minute passes without waiting.
    while (a->isPlaying() && played <= fadeFrames) {
        JexAudio::audioCallback(audio.get(), buffer.data(), int(buffer.size()));
        played += spec.samples;
        audio->update();
    }
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(audio->_mixer->countChildren(), 0);
    EXPECT_GE(played, fadeFrames);
    // The track must end in the very buffer that completes the fade. At 22050 Hz a minute is
    // 1323000 frames; with buffers of 2048 that is the 646th, at 1323008.
    EXPECT_LT(played - spec.samples, fadeFrames);
}

TEST_F(JexAudioTest, StopAllRemovesEveryChannelAndTheTrackStartsAgain) {
    startSilentAudio();
    SoundStream* a = stream("a.ogg");
    audio->setMusic(a);
    const int id = channelOf(a);
    audio->stopAll();
    EXPECT_EQ(audio->_mixer->countChildren(), 0);
    EXPECT_EQ(audio->_music, nullptr);
    audio->setMusic(a);
    EXPECT_GT(channelOf(a), id);
}

TEST_F(JexAudioTest, InactiveWindowPausesTheDevice) {
    startAudio();
    // The steps build on each other, each leaving from the mode the last one reached. Only
    // arriving at 3 resumes playback; going up from 1 to 2 stays paused.
    const struct {
        int from, to;
        SDL_audiostatus status;
    } steps[] = {{3, 2, SDL_AUDIO_PAUSED},
                 {2, 1, SDL_AUDIO_PAUSED},
                 {1, 2, SDL_AUDIO_PAUSED},
                 {2, 3, SDL_AUDIO_PLAYING}};
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    for (const auto& step : steps) {
        audio->onModeChange(step.from, step.to);
        EXPECT_EQ(SDL_GetAudioStatus(), step.status) << step.from << " to " << step.to;
    }
}

// The device's raw output, written by SDL's disk driver, holds the sound.
TEST_F(JexAudioTest, DiskDriverWritesThePlayedSound) {
    const std::string output = (root / "output.raw").string();
    // SDL reads these variables when it opens the driver, so they must be set before startAudio.
    // The delay of 5 ms per buffer lets the file fill faster than real time.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    const std::vector<uint8_t> file =
        oggtest::encode(4410, 22050, 1, oggtest::sine(440, 22050, 0.8f));
    MixerOGGstatic expected(file.data(), int32_t(file.size()), false, 1);
    writeSound("tone.ogg", file);
    startAudio();
    SoundStream tone("tone.ogg", false);
    audio->setMusic(&tone);
    // Waits at most five seconds for 0.2 s of sound; update has to run for the finished track to
    // be noticed.
    for (int i = 0; i < 500 && tone.isPlaying(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        audio->update();
    }
    EXPECT_FALSE(tone.isPlaying());
    audio->stopMusic();
    stopAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");

    const std::string raw = readFile(output);
    std::vector<int16_t> samples(raw.size() / 2);
    memcpy(samples.data(), raw.data(), samples.size() * 2);
    // The reference is the left channel of the decoded stereo samples, scaled to 16 bits.
    // Truncation may differ by one step, hence the tolerance of 1 below.
    std::vector<int> want(4410);
    for (int i = 0; i < 4410; ++i) want[size_t(i)] = int(expected._samples[2 * i] * 32760.0f);
    // Silence comes before the sound; its first audible frame fixes the alignment.
    size_t audible = 0;
    while (want[audible] == 0) ++audible;
    // This counts single samples, whereas audible counts frames of two. If audible is 1 and first
    // is 4098, the sound starts at sample 4096.
    size_t first = 0;
    while (first < samples.size() && samples[first] == 0) ++first;
    // Keeps the unsigned subtraction below from wrapping round.
    ASSERT_GE(first, 2 * audible);
    const size_t start = first - 2 * audible;
    ASSERT_GE(samples.size(), start + 2 * 4410);
    for (int i = 0; i < 4410; ++i) {
        ASSERT_NEAR(samples[start + 2 * i], want[size_t(i)], 1) << "frame " << i;
        // The source is mono, so both channels must carry the same sample.
        ASSERT_EQ(samples[start + 2 * i + 1], samples[start + 2 * i]) << "frame " << i;
    }
}

}  // namespace

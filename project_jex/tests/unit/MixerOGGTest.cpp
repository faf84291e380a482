/*
 * Checks the two Ogg Vorbis sources of the mixer, one holding all its samples once constructed and
 * one decoding block by block, against files built in memory. Both are driven the way a channel
 * drives them: cursor and end start at -1, refill() sets them to the samples ready to play, and
 * the caller moves the cursor to the end before asking again. Cursors count interleaved stereo
 * samples, two to a frame. A bad file shows up as a refused refill plus a log line found through
 * logText().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/MixerOGGstatic.h"
#include "audio/MixerOGGstream.h"
#include "support/AudioLogFixture.h"
#include "support/FatalReport.h"
#include "support/OggTestSound.h"

namespace {

class MixerOGGTest : public AudioLogFixture {};

// The left channel plays a tone, the right one is silent.
float leftOnly(int channel, long frame) {
    // A step of 0.1 radians gives a period of about 63 frames, so the 4410 frames of the test pass
    // many peaks of 0.5.
    return channel == 0 ? float(0.5 * std::sin(frame * 0.1)) : 0.0f;
}

TEST_F(MixerOGGTest, MonoIsStoredOnBothSides) {
    const std::vector<uint8_t> file = oggtest::encode(22050, 22050, 1, oggtest::sine(440, 22050));
    MixerOGGstatic source(file.data(), int32_t(file.size()), false, 1);
    EXPECT_EQ(source._frequency, 22050);
    EXPECT_EQ(source._channels, 1);
    EXPECT_EQ(source._totalFrames, 22050);
    // A mono file still takes two samples per frame: 22050 frames become 44100 samples.
    EXPECT_EQ(source._sampleCount, 44100);
    float peak = 0.0f;
    for (int i = 0; i < 22050; ++i) {
        ASSERT_EQ(source._samples[2 * i], source._samples[2 * i + 1]) << i;
        peak = std::max(peak, source._samples[2 * i]);
    }
    EXPECT_GT(peak, 0.4f);
    EXPECT_NE(logText().find("MixerOGG(): \t22050 Hz, mono."), std::string::npos);
}

TEST_F(MixerOGGTest, StereoKeepsItsChannels) {
    const std::vector<uint8_t> file = oggtest::encode(4410, 44100, 2, leftOnly);
    MixerOGGstatic source(file.data(), int32_t(file.size()), false, 1);
    float left = 0.0f, right = 0.0f;
    for (int i = 0; i < 4410; ++i) {
        left = std::max(left, std::fabs(source._samples[2 * i]));
        right = std::max(right, std::fabs(source._samples[2 * i + 1]));
    }
    EXPECT_GT(left, 0.4f);
    // Vorbis is lossy, so the silent channel may come back slightly off zero; the limit only rules
    // out the tone leaking across.
    EXPECT_LT(right, 0.02f);
    EXPECT_NE(logText().find("\t44100 Hz, stereo."), std::string::npos);
}

// Noise fills many pages, so that a change in one page leaves the pages
// around it intact.
float noise(int, long frame) {
    // Values run from -0.25 to 0.2495 and repeat after 1000 frames. Frame 1 gives 919 / 2000 -
    // 0.25 = 0.2095.
    return float((frame * 7919) % 1000) / 2000.0f - 0.25f;
}

// Input and expected output of one refill() call. Both cursors are passed by reference and count
// samples, so the 100 mono frames of the test end at 200.
struct RefillCase {
    bool loop;
    int32_t cursor, end;
    bool result;
    int32_t cursorAfter, endAfter;
};

class StaticRefillTest : public MixerOGGTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(StaticRefillTest, NewChannelsStartAtZeroAndTheEndLoopsOrEnds) {
    const RefillCase& c = GetParam();
    const std::vector<uint8_t> file = oggtest::encode(100, 22050, 1, oggtest::sine(440, 22050));
    MixerOGGstatic source(file.data(), int32_t(file.size()), c.loop, 1);
    int32_t cursor = c.cursor, end = c.end;
    EXPECT_EQ(source.refill(cursor, end), c.result);
    EXPECT_EQ(cursor, c.cursorAfter);
    EXPECT_EQ(end, c.endAfter);
}

// The pair -1, -1 stands for a new channel and is set to the whole sound. A cursor inside the
// sound is left alone, and one at the end of a sound that does not loop is refused without being
// changed. A looping cursor that overshot to 204 restarts at 0, not at 4.
INSTANTIATE_TEST_SUITE_P(Cases, StaticRefillTest,
                         ::testing::Values(RefillCase{false, -1, -1, true, 0, 200},
                                           RefillCase{false, 50, 200, true, 50, 200},
                                           RefillCase{false, 200, 200, false, 200, 200},
                                           RefillCase{true, 204, 200, true, 0, 200}));

TEST_F(MixerOGGTest, StereoStreamEndsOrLoopsAtTheEndOfTheFile) {
    const std::vector<uint8_t> file = oggtest::encode(3000, 22050, 2, oggtest::sine(440, 22050));
    for (bool loop : {false, true}) {
        MixerOGGstream stream(file.data(), int32_t(file.size()), loop, 1);
        int32_t cursor = -1, end = -1;
        int frames = 0;
        // The limit on frames ends the loop for the looping stream, which would refill forever;
        // 6000 frames are two passes through the file.
        while (frames < 6000 && stream.refill(cursor, end)) {
            frames += (end - cursor) / 2;
            // Marks the block as fully played. Without this the next refill would still find
            // samples left in it.
            cursor = end;
        }
        if (loop) {
            EXPECT_GE(frames, 6000);
        } else {
            EXPECT_EQ(frames, 3000);
            EXPECT_FALSE(stream.refill(cursor, end));
        }
    }
}

// A file that must be turned down. It is built by a function when the test runs, not during static
// initialisation, and logged is a part of the expected log text.
struct BadFileCase {
    const char* name;
    std::vector<uint8_t> (*make)();
    const char* logged;
};

std::vector<uint8_t> notOgg() {
    // Ogg pages begin with the letters OggS, which a run of one repeated byte cannot contain.
    return std::vector<uint8_t>(4000, 0x5A);
}

std::vector<uint8_t> empty() {
    return {};
}

std::vector<uint8_t> claimsTooManyFrames() {
    std::vector<uint8_t> file = oggtest::encode(22050, 22050, 1, noise);
    // Claims 2 to the power of 40 frames for a file that holds 22050, more than a 32-bit count can
    // take.
    oggtest::setLastGranule(file, int64_t(1) << 40);
    return file;
}

std::vector<uint8_t> sixChannels() {
    return oggtest::encode(2000, 22050, 6, oggtest::sine(440, 22050));
}

const BadFileCase kNotOgg{"NotOgg", notOgg, "MixerOGG(): Not an Ogg Vorbis file"};
const BadFileCase kEmpty{"Empty", empty, "MixerOGG(): Not an Ogg Vorbis file"};
const BadFileCase kTooLong{"TooLong", claimsTooManyFrames, "Implausible length"};
const BadFileCase kSixChannels{"SixChannels", sixChannels, "Unhandled number of channels: 6"};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within a suite.
std::string caseName(const ::testing::TestParamInfo<BadFileCase>& info) {
    return info.param.name;
}

class BadStaticFileTest : public MixerOGGTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadStaticFileTest, SourceIsEmptyAndSaysWhy) {
    const std::vector<uint8_t> file = GetParam().make();
    // Looping is on, so this also checks that a source without samples does not wrap around to its
    // start and report success.
    MixerOGGstatic source(file.data(), int32_t(file.size()), true, 1);
    int32_t cursor = -1, end = -1;
    EXPECT_FALSE(source.refill(cursor, end));
    EXPECT_EQ(source._sampleCount, 0);
    EXPECT_NE(logText().find(GetParam().logged), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, BadStaticFileTest,
                         ::testing::Values(kNotOgg, kEmpty, kTooLong, kSixChannels), caseName);

class BadStreamFileTest : public MixerOGGTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadStreamFileTest, StreamEndsAndSaysWhy) {
    const std::vector<uint8_t> file = GetParam().make();
    MixerOGGstream stream(file.data(), int32_t(file.size()), true, 1);
    stream.rewind();
    int32_t cursor = -1, end = -1;
    EXPECT_FALSE(stream.refill(cursor, end));
    // The second call checks that the stream stays ended and does not recover when asked again.
    EXPECT_FALSE(stream.refill(cursor, end));
    EXPECT_NE(logText().find(GetParam().logged), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, BadStreamFileTest, ::testing::Values(kNotOgg, kEmpty, kSixChannels),
                         caseName);

TEST_F(MixerOGGTest, DamageInTheMiddleEndsTheStreamWithALogLine) {
    std::vector<uint8_t> file = oggtest::encode(88200, 22050, 1, noise);
    // Flips every bit of one byte at six tenths of the file. Ogg pages carry a checksum, so the
    // page holding it no longer matches, while earlier pages still decode.
    file[file.size() * 6 / 10] ^= 0xFF;
    MixerOGGstream stream(file.data(), int32_t(file.size()), false, 1);
    int32_t cursor = -1, end = -1;
    int frames = 0;
    while (stream.refill(cursor, end)) {
        frames += (end - cursor) / 2;
        cursor = end;
    }
    EXPECT_GT(frames, 0);
    // Playback stops short at the damage: some frames come out before it, but not the full 88200.
    EXPECT_LT(frames, 88200);
    EXPECT_FALSE(stream.refill(cursor, end));
    EXPECT_NE(logText().find("refill(): Decoding error -3."), std::string::npos);
}

TEST_F(MixerOGGTest, CallbacksStayWithinTheFile) {
    const std::vector<uint8_t> file = oggtest::encode(100, 22050, 1, oggtest::sine(440, 22050));
    MixerOGGstream source(file.data(), int32_t(file.size()), false, 1);
    // The origin 3 is none of SEEK_SET, SEEK_CUR and SEEK_END, so the seek is refused.
    EXPECT_EQ(MixerOGG::seekCallback(&source, 0, 3), -1);
    EXPECT_EQ(MixerOGG::seekCallback(&source, -10, SEEK_END), 0);
    EXPECT_EQ(MixerOGG::tellCallback(&source), long(file.size()) - 10);
    uint8_t buffer[64];
    // Of the 64 bytes asked for only the last 10 of the file are left; the read after that returns
    // 0, which means end of file.
    EXPECT_EQ(MixerOGG::readCallback(buffer, 1, 64, &source), 10u);
    EXPECT_EQ(MixerOGG::readCallback(buffer, 1, 64, &source), 0u);
    // A seek far beyond the end reports success, yet the read that follows still gets no bytes.
    EXPECT_EQ(MixerOGG::seekCallback(&source, 1000000, SEEK_CUR), 0);
    EXPECT_EQ(MixerOGG::readCallback(buffer, 1, 64, &source), 0u);
}

TEST_F(MixerOGGTest, StreamOfMoreThanOnePlaybackIsAProgrammingFault) {
    const std::vector<uint8_t> file = oggtest::encode(100, 22050, 1, oggtest::sine(440, 22050));
    // The last argument is the number of playbacks at once. A stream has a single decoding
    // position, so two channels could not share it.
    EXPECT_FATAL(MixerOGGstream(file.data(), int32_t(file.size()), true, 2), "maxPlaybacks==1");
}

}  // namespace

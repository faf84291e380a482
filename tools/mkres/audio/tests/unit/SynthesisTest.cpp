/*
 * Checks the signal, score and Ogg writer code on short inputs whose results can be worked out by
 * hand. Signals are filled frame by frame, passed through the operation under test and compared at
 * the frames where a mistake would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/OggVorbisWriter.h"
#include "audio/Score.h"
#include "audio/Signal.h"

namespace {

using mkaudio::Signal;

// In ten frames, 12 wraps to 2 and -1 to 9. The plain signal drops both, so its peak stays 0.
TEST(SignalTest, ACircularSignalWrapsWhatIsWrittenPastItsEnd) {
    Signal loop(10, true);
    loop.add(12, 1.0f);
    loop.add(-1, 2.0f);
    EXPECT_EQ(loop[2], 1.0f);
    EXPECT_EQ(loop[9], 2.0f);
    Signal plain(10, false);
    plain.add(12, 1.0f);
    plain.add(-1, 1.0f);
    EXPECT_EQ(plain.peak(), 0.0f);
}

TEST(SignalTest, AClosedLoopLeadsFromItsLastFrameToItsFirst) {
    // A rising ramp has its largest jump where the period would wrap.
    Signal ramp(1100, false);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / 1100.0f;
    // The 100 extra frames are used up in joining the ends. The loop starts near ramp[1000] =
    // 0.909 and ends at ramp[999] = 0.908, so wrapping is a tiny step.
    const Signal loop = ramp.closedLoop(100);
    ASSERT_EQ(loop.size(), 1000u);
    EXPECT_TRUE(loop.circular());
    EXPECT_NEAR(loop[0], ramp[1000], 0.01f);
    EXPECT_NEAR(loop[999], ramp[999], 1e-6f);
    // The drop must be spread out: a linear blend over 100 frames would step by about 0.008, well
    // below the limit.
    for (size_t i = 1; i < loop.size(); ++i)
        EXPECT_LT(std::fabs(loop[i] - loop[i - 1]), 0.02f) << i;
}

TEST(SignalTest, FadedEdgesAreSilentAndNormalisingSetsThePeak) {
    Signal s(2000, false);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.25f + 0.25f * std::sin(0.1f * float(i));
    s.blockDc();
    s.fadeEdges(0.01, 0.01);
    // Comes last, since the two steps before it change the peak.
    s.normalise(0.5f);
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_EQ(s[1999], 0.0f);
    EXPECT_FLOAT_EQ(s.peak(), 0.5f);
}

TEST(ScoreTest, ALoopingScoreRingsOnFromItsEndIntoItsStart) {
    mkaudio::Score score(120.0, 16);
    score.addPart(mkaudio::Instrument::Bell, 1.0f, 0.0f)
        .notes.push_back(mkaudio::Note{15, 1, 69, 1.0f});
    const std::vector<Signal> looped = score.render(true);
    const std::vector<Signal> plain = score.render(false);
    ASSERT_EQ(looped[0].size(), size_t(score.frames()));
    // The plain rendering is silent at frame 100, so sound there in the looped one is the late
    // note carried round.
    EXPECT_GT(std::fabs(looped[0][100]), 0.0f);
    EXPECT_EQ(plain[0][100], 0.0f);
}

TEST(OggVorbisWriterTest, UsesTheFixedSerialAndRefusesMismatchedChannels) {
    Signal tone(4000, false);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(0.05f * float(i));
    const std::vector<uint8_t> file = mkaudio::OggVorbisWriter::encode({&tone}, 0.4f);
    // Stops the test here if the file is too short for the header bytes read below.
    ASSERT_GT(file.size(), 28u);
    ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "OggS");
    uint32_t serial = 0;
    // An Ogg page keeps its serial in bytes 14 to 17, lowest byte first.
    for (int b = 0; b < 4; ++b) serial |= uint32_t(file[size_t(14 + b)]) << (8 * b);
    EXPECT_EQ(serial, uint32_t(mkaudio::OggVorbisWriter::kSerial));

    Signal shorter(100, false);
    EXPECT_TRUE(mkaudio::OggVorbisWriter::encode({&tone, &shorter}, 0.4f).empty());
    EXPECT_TRUE(mkaudio::OggVorbisWriter::encode({&tone, &tone, &tone}, 0.4f).empty());
    EXPECT_TRUE(mkaudio::OggVorbisWriter::encode({}, 0.4f).empty());
}

}  // namespace

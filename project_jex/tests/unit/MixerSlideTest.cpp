/*
 * Checks the value that glides linearly to a target over a number of frames, as used for fades,
 * pans and pitch changes. slideTo() sets the target and the length, advance() moves on by any
 * number of frames, and value(), framesLeft() and isSliding() report the state between moves. The
 * tests compare this with the straight line computed in double.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/MixerSlide.h"

namespace {

struct SlideCase {
    const char* name;
    float start;
    float target;
    int32_t frames;
    std::vector<int32_t> chunks;  // frames moved on at a time, repeated to the end
};

class MixerSlideTest : public ::testing::TestWithParam<SlideCase> {};

// The value after every move is the start plus rate times the frames elapsed,
// however the frames were split up, and the slide ends exactly on its target.
TEST_P(MixerSlideTest, ValueFollowsStartPlusRateTimesElapsedAndEndsOnTheTarget) {
    const SlideCase& c = GetParam();
    MixerSlide slide(c.start);
    slide.slideTo(c.target, c.frames);
    const double rate = (double(c.target) - double(c.start)) / c.frames;
    int64_t elapsed = 0;
    for (size_t i = 0; slide.isSliding(); ++i) {
        // The list is cycled until the slide ends, so the last chunk may reach past the end; the
        // elapsed count below is capped for that.
        const int32_t chunk = c.chunks[i % c.chunks.size()];
        slide.advance(chunk);
        elapsed = std::min<int64_t>(elapsed + chunk, c.frames);
        const double exact = c.start + rate * double(elapsed);
        // The relative part allows for rounding to float; the tiny constant keeps the tolerance
        // above zero where the exact value is 0.
        ASSERT_NEAR(slide.value(), exact, std::fabs(exact) * 1e-7 + 1e-30) << elapsed;
        ASSERT_EQ(slide.framesLeft(), c.frames - elapsed);
    }
    EXPECT_EQ(slide.value(), c.target);
    EXPECT_EQ(elapsed, c.frames);
    slide.advance(1000);
    EXPECT_EQ(slide.value(), c.target);
}

// The longest slide moves INT32_MAX - 5 frames and then 32 more, a sum that no longer fits 32
// bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixerSlideTest,
    ::testing::Values(SlideCase{"fade5s", 1000.0f, 0.0f, 5 * 44100, {32, 7, 4096, 1}},
                      SlideCase{"fade60s", 1000.0f, 0.0f, 60 * 44100, {4352}},
                      SlideCase{"fadeOver10000s", 1000.0f, 0.0f, 10000 * 44100, {99999989}},
                      SlideCase{"panAcross", -1000.0f, 1000.0f, 3, {1}},
                      SlideCase{"pitchUp", 22050.0f, 44100.0f, 22050, {32, 31}},
                      SlideCase{"longestSlide", 0.0f, 1000.0f, INT32_MAX, {INT32_MAX - 5, 32}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MixerSlideMoves, LongSlideMovesFromItsFirstFrame) {
    MixerSlide slide(1000.0f);
    slide.slideTo(0.0f, 10000 * 44100);
    // One 441st of the slide, about 2.27 down from 1000. A single frame changes the value by some
    // 0.0000023, less than half the spacing of floats near 1000, so adding steps to a float would
    // never move it.
    slide.advance(1000000);
    EXPECT_NEAR(slide.value(), 1000.0f - 1000.0f / 441.0f, 1e-3);
}

TEST(MixerSlideMoves, NoFramesSetAtOnceAndNegativeFramesHoldWhereItIs) {
    MixerSlide slide(1000.0f);
    slide.slideTo(0.0f, 100);
    slide.advance(25);
    // A negative length drops the running slide at 750, a quarter of the way from 1000 to 0, and
    // ignores the new target.
    slide.slideTo(200.0f, -5);
    EXPECT_EQ(slide.value(), 750.0f);
    EXPECT_FALSE(slide.isSliding());
    EXPECT_EQ(slide.valueAfter(10), 750.0);
    slide.slideTo(200.0f, 0);
    EXPECT_EQ(slide.value(), 200.0f);
    EXPECT_FALSE(slide.isSliding());
}

// A new slide starts from wherever the running one has got to.
TEST(MixerSlideMoves, NewSlideStartsFromTheCurrentValue) {
    MixerSlide slide(0.0f);
    slide.slideTo(1000.0f, 10);
    slide.advance(4);
    // Four of ten frames have brought the value to 400, so the new slide falls by 100 a frame and
    // stands at 300 after one.
    slide.slideTo(0.0f, 4);
    slide.advance(1);
    EXPECT_FLOAT_EQ(slide.value(), 300.0f);
}

}  // namespace

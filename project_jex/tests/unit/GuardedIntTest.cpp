/*
 * Exercises GuardedInt as an integer whose bytes in memory do not show its value. The
 * parameterised cases run set and add steps on one object and read it back after each. The image
 * tests go beneath the methods: they overwrite, copy or compare the raw bytes, so they fix what a
 * change of the object's layout must still honour.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/GuardedInt.h"

namespace {

// The expected field is the full value read after the step, not the change: adding 3 twice to 10
// expects 13, then 16.
struct Step {
    enum Kind { SET, ADD } kind;
    int operand;
    int expected;
};

struct GuardedCase {
    const char* name;
    int initial;
    std::vector<Step> steps;
};

class GuardedIntTest : public testing::TestWithParam<GuardedCase> {};

TEST_P(GuardedIntTest, ReadsBackWhatWasSetAndAdded) {
    GuardedInt value(GetParam().initial);
    EXPECT_EQ(GetParam().initial, value.get());
    for (const Step& step : GetParam().steps) {
        if (step.kind == Step::SET) {
            value.set(step.operand);
        } else {
            // The returned reference must be the object itself; with a copy, the later adds of a
            // chain would be lost.
            EXPECT_EQ(&value, &value.add(step.operand));
        }
        EXPECT_EQ(step.expected, value.get());
    }
}

// Overflow must wrap as in 32-bit two's complement: 2000000000 + 2000000000 is 4000000000, and
// less 4294967296 that gives -294967296. Plain int addition would be undefined here.
INSTANTIATE_TEST_SUITE_P(
    Sequences, GuardedIntTest,
    testing::Values(
        GuardedCase{"zero", 0, {}}, GuardedCase{"negative", -5, {}},
        GuardedCase{
            "addTwiceThenBack", 10, {{Step::ADD, 3, 13}, {Step::ADD, 3, 16}, {Step::ADD, -16, 0}}},
        GuardedCase{"set", 7, {{Step::SET, -123456, -123456}, {Step::SET, INT_MAX, INT_MAX}}},
        GuardedCase{"wrapsUp", INT_MAX, {{Step::ADD, 1, INT_MIN}, {Step::ADD, 5, INT_MIN + 5}}},
        GuardedCase{"wrapsDown", INT_MIN, {{Step::ADD, -1, INT_MAX}}},
        GuardedCase{"wrapsByLargeDeltas", 2000000000, {{Step::ADD, 2000000000, -294967296}}}),
    [](const testing::TestParamInfo<GuardedCase>& info) { return std::string(info.param.name); });

TEST(GuardedIntChain, AddsChain) {
    GuardedInt value(1);
    value.add(2).add(3).add(-10);
    EXPECT_EQ(-4, value.get());
}

// Saved records hold counters as raw images.
TEST(GuardedIntImage, ZeroBytesHoldZero) {
    unsigned char image[sizeof(GuardedInt)] = {};
    GuardedInt value(99);
    std::memcpy(static_cast<void*>(&value), image, sizeof image);
    EXPECT_EQ(0, value.get());
    value.add(4);
    EXPECT_EQ(4, value.get());
}

TEST(GuardedIntImage, CopiedBytesKeepTheValue) {
    GuardedInt original(-31337);
    GuardedInt copy;
    std::memcpy(static_cast<void*>(&copy), &original, sizeof copy);
    EXPECT_EQ(-31337, copy.get());
}

TEST(GuardedIntImage, GarbageImageStaysInsideTheObject) {
    // Any number may stand where the slot index is kept; reading must not
    // leave the object (the address sanitizer watches this).
    GuardedInt value;
    std::memset(static_cast<void*>(&value), 0xFF, sizeof value);
    EXPECT_EQ(0, value.get());
    value.set(12);
    EXPECT_EQ(12, value.get());
}

bool imageHolds(const GuardedInt& holder, int value) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&holder);
    // Tries each byte offset, aligned or not, and stops where an int would no longer fit, so
    // memcmp stays within the object.
    for (size_t i = 0; i + sizeof value <= sizeof holder; ++i) {
        if (std::memcmp(bytes + i, &value, sizeof value) == 0) return true;
    }
    return false;
}

TEST(GuardedIntImage, ValueIsNotStoredInTheClear) {
    GuardedInt value(123456789);
    EXPECT_FALSE(imageHolds(value, 123456789));
    value.add(1);
    EXPECT_FALSE(imageHolds(value, 123456790));
}

TEST(GuardedIntImage, RepresentationChangesWhenTheValueIsSetAgain) {
    GuardedInt value(5);
    unsigned char before[sizeof(GuardedInt)];
    std::memcpy(before, &value, sizeof before);
    value.set(5);
    // Equal values must still differ in their bytes, so raw images cannot serve to compare two
    // objects.
    EXPECT_NE(0, std::memcmp(before, &value, sizeof before));
    EXPECT_EQ(5, value.get());
}

}  // namespace

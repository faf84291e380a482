#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "core/CosmeticRandom.h"

namespace {

// Each cosmetic draw takes one call of the process-wide rand and maps it as
// the expressions written out where the draws are made always did, so that a
// run from one seed shows and plays what it always did: the same values, and
// the same next rand for whatever draws after them.
TEST(CosmeticRandom, DrawsWhatTheWrittenOutExpressionsDrew) {
    struct Case {
        const char* draw;
        std::function<float()> writtenOut;
        std::function<float()> helper;
    };
    const Case cases[] = {
        {"u", [] { return float(std::rand() & 0xFFFF) / 65536.0f; },
         [] { return cosmeticRandom(); }},
        {"sign by the low bit", [] { return (std::rand() & 1) ? 1.0f : -1.0f; },
         [] { return cosmeticSign(); }},
        {"sign by the remainder", [] { return (std::rand() % 2 == 1) ? 1.0f : -1.0f; },
         [] { return cosmeticSign(); }},
        {"sign from twice the remainder less one",
         [] {
             const int b = std::rand();
             return float(2 * (b % 2) - 1);
         },
         [] { return cosmeticSign(); }},
        {"one of 1", [] { return float(std::rand() % 1); }, [] { return float(cosmeticPick(1)); }},
        {"one of 2", [] { return float(std::rand() % 2); }, [] { return float(cosmeticPick(2)); }},
        {"one of 3", [] { return float(std::rand() % 3); }, [] { return float(cosmeticPick(3)); }},
        {"one of 4", [] { return float(std::rand() % 4); }, [] { return float(cosmeticPick(4)); }},
        {"one of 6", [] { return float(std::rand() % 6); }, [] { return float(cosmeticPick(6)); }},
        {"one of 7", [] { return float(std::rand() % 7); }, [] { return float(cosmeticPick(7)); }},
    };
    constexpr int kDraws = 64;
    for (const unsigned seed : {1u, 77u, 20240601u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.draw << ", seed " << seed);
            std::srand(seed);
            std::vector<float> expected;
            for (int i = 0; i < kDraws; ++i) expected.push_back(c.writtenOut());
            const int nextAfterWrittenOut = std::rand();
            std::srand(seed);
            std::vector<float> drawn;
            for (int i = 0; i < kDraws; ++i) drawn.push_back(c.helper());
            EXPECT_EQ(drawn, expected);
            EXPECT_EQ(std::rand(), nextAfterWrittenOut);
        }
    }
}

}  // namespace

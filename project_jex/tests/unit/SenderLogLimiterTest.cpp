#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/NetAddress.h"
#include "net/SenderLogLimiter.h"

namespace {

constexpr double kWindow = SenderLogLimiter::WINDOW_SECONDS;
constexpr uint32_t kLines = SenderLogLimiter::LINES_PER_WINDOW;

NetAddress sender(uint16_t port) {
    return NetAddress(NetAddress::LOOPBACK, port);
}

uint32_t admitted(SenderLogLimiter& limiter, const NetAddress& from, int datagrams, double now) {
    uint32_t count = 0;
    for (int i = 0; i < datagrams; ++i) count += limiter.admit(from, now) ? 1 : 0;
    return count;
}

std::vector<SenderLogLimiter::Suppressed> takeAll(SenderLogLimiter& limiter, double now) {
    std::vector<SenderLogLimiter::Suppressed> taken;
    SenderLogLimiter::Suppressed held;
    while (limiter.takeSuppressed(now, held)) taken.push_back(held);
    return taken;
}

TEST(SenderLogLimiterTest, EachSenderHasItsOwnLinesInAWindow) {
    SenderLogLimiter limiter;
    EXPECT_EQ(admitted(limiter, sender(1), 1000, 0.0), kLines);
    EXPECT_EQ(admitted(limiter, sender(2), 3, 1.0), 3u);
    // Another port of the same address is another sender.
    EXPECT_EQ(admitted(limiter, sender(3), 1000, 2.0), kLines);
    EXPECT_FALSE(limiter.admit(sender(1), kWindow - 0.001));
    EXPECT_TRUE(limiter.admit(sender(1), kWindow));
}

// A count is handed over once, only after its window, and names its sender.
TEST(SenderLogLimiterTest, SuppressedCountsAreHandedOverOnceTheWindowIsOver) {
    SenderLogLimiter limiter;
    admitted(limiter, sender(1), 100, 0.0);
    admitted(limiter, sender(2), 3, 0.0);
    EXPECT_TRUE(takeAll(limiter, kWindow - 0.001).empty());
    const auto taken = takeAll(limiter, kWindow);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(taken[0].sender.sameEndpoint(sender(1)));
    EXPECT_EQ(taken[0].count, 100 - kLines);
    EXPECT_FALSE(taken[0].bOthers);
    EXPECT_TRUE(takeAll(limiter, 2 * kWindow).empty());
}

// Many senders share one slot once the table is full: over any one window
// at most (slots + 1) times the lines of one sender are let through, and the
// slots of senders whose window is over are given to new ones.
TEST(SenderLogLimiterTest, ManySendersAreBoundedTogether) {
    SenderLogLimiter limiter;
    constexpr int kSenders = 10000;
    constexpr int kEach = 10;
    uint32_t total = 0;
    for (int port = 1; port <= kSenders; ++port)
        total += admitted(limiter, sender(uint16_t(port)), kEach, 0.0);
    EXPECT_EQ(total, (SenderLogLimiter::SENDER_SLOTS + 1) * kLines);

    uint32_t held = 0;
    int others = 0;
    for (const auto& taken : takeAll(limiter, kWindow)) {
        held += taken.count;
        others += taken.bOthers ? 1 : 0;
    }
    EXPECT_EQ(held, kSenders * kEach - total);
    EXPECT_EQ(others, 1);

    EXPECT_TRUE(limiter.admit(sender(20000), kWindow));
    EXPECT_EQ(admitted(limiter, sender(20000), 100, kWindow), kLines - 1);
}

// A server's larger table keeps as many more senders apart, each with the
// lines of its own.
TEST(SenderLogLimiterTest, ALargerTableKeepsMoreSendersApart) {
    SenderLogLimiter limiter(1024);
    constexpr int kSenders = 256;
    uint32_t total = 0;
    for (int port = 1; port <= kSenders; ++port)
        total += admitted(limiter, sender(uint16_t(port)), 2 * kLines, 0.0);
    EXPECT_EQ(total, kSenders * kLines);
    EXPECT_EQ(takeAll(limiter, kWindow).size(), size_t(kSenders));
}

// A slot whose count was not handed over yet is not given to a new sender.
TEST(SenderLogLimiterTest, AnUntakenCountKeepsItsSlot) {
    SenderLogLimiter limiter;
    for (uint16_t port = 1; port <= SenderLogLimiter::SENDER_SLOTS; ++port)
        admitted(limiter, sender(port), int(kLines) + 1, 0.0);
    EXPECT_EQ(admitted(limiter, sender(999), 1, kWindow), 1u);
    const auto taken = takeAll(limiter, 2 * kWindow);
    ASSERT_EQ(taken.size(), size_t(SenderLogLimiter::SENDER_SLOTS));
    for (const auto& held : taken) EXPECT_EQ(held.count, 1u);
}

}  // namespace

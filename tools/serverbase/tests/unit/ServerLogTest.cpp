#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ServerLog.h"
#include "support/MemoryLogFixture.h"

namespace {

using ServerLogTest = MemoryLogFixture;

// What a day's flood writes goes to a counter, not into memory.
struct CountedBytes {
    static ssize_t write(void* cookie, const char*, size_t size) {
        static_cast<CountedBytes*>(cookie)->bytes += size;
        return ssize_t(size);
    }
    size_t bytes = 0;
};

TEST_F(ServerLogTest, StampsEachLineWithTheDateAndTimeInUtc) {
    struct Case {
        int64_t milliseconds;
        const char* stamp;
    };
    const Case cases[] = {
        {0, "2023-11-14T22:13:20.000Z"},
        {123, "2023-11-14T22:13:20.123Z"},
        {(6 * 3600 + 46 * 60 + 39) * 1000 + 999, "2023-11-15T04:59:59.999Z"},
        {(6 * 3600 + 46 * 60 + 40) * 1000, "2023-11-15T05:00:00.000Z"},
        {int64_t(107) * 86400 * 1000, "2024-02-29T22:13:20.000Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stamp,
                  ServerLog::stamp(_clock.utc() + std::chrono::milliseconds(c.milliseconds)));
    }
    ServerLog log(_out, _clock);
    log.essential("zrk-webd listening on %s", "127.0.0.1:8080");
    _clock.at = 1.5;
    log.event("a line with %d words", 5);
    EXPECT_EQ(
        "2023-11-14T22:13:20.000Z zrk-webd listening on 127.0.0.1:8080\n"
        "2023-11-14T22:13:21.500Z a line with 5 words\n",
        text());
}

// A flood of new senders, each line from one the server has not seen, twice
// as fast as the budget, for a day: the log grows by at most its daily
// figure, and the budget is what it writes, its burst and its rate.
TEST_F(ServerLogTest, AFloodGrowsTheLogByItsDailyBudgetAtMost) {
    CountedBytes counted;
    FILE* sink = fopencookie(&counted, "w", {nullptr, CountedBytes::write, nullptr, nullptr});
    ASSERT_NE(nullptr, sink);
    {
        ServerLog log(sink, _clock);
        constexpr int LINES_A_SECOND = 4;
        const std::string text(500 - ServerLog::STAMP_BYTES - 2, 'x');
        for (int second = 0; second < int(ServerLog::SECONDS_A_DAY); ++second) {
            _clock.at = second;
            for (int i = 0; i < LINES_A_SECOND; ++i) {
                log.refused("full");
                log.event("%s", text.c_str());
            }
        }
    }
    fclose(sink);
    EXPECT_LE(double(counted.bytes), ServerLog::MOST_BYTES_A_DAY);
    const double events = ServerLog::SECONDS_A_DAY * ServerLog::BYTES_PER_SECOND;
    EXPECT_GE(double(counted.bytes), events);
    EXPECT_LE(double(counted.bytes), events + ServerLog::BURST_BYTES + 1440 * 200);
}

// Whatever the budget has left, the lines the operator needs are written,
// and so are the counts of the lines it did not write, once a minute.
TEST_F(ServerLogTest, EssentialLinesAndSummariesAreAlwaysWritten) {
    ServerLog log(_out, _clock);
    // The budget is spent to its last bytes: lines of each length until one
    // is not written, the shortest last (or, with no budget, until twice
    // its burst is written).
    for (const size_t length : {ServerLog::MOST_LINE_BYTES, size_t(100), size_t(1)}) {
        const std::string text(length, 'x');
        size_t before;
        do {
            before = bytes();
            log.event("%s", text.c_str());
        } while (bytes() != before && double(bytes()) < 2 * ServerLog::BURST_BYTES);
    }
    log.essential("zrk-webd cannot start: %s", "No space left on device");
    EXPECT_EQ(1u, linesWith("Z zrk-webd cannot start: No space left on device\n"));
    EXPECT_EQ(0u, linesWith("not written"));
    log.summarise();
    EXPECT_EQ(1u, linesWith(" in the last 0.0 s: 3 lines not written, over the log's budget\n"));
}

// Once a minute, a line sums up the minute's refusals by kind, counted
// whether their lines were written or not, and says nothing of a quiet one;
// the kinds beyond those it names are counted together. A line too long is
// cut, and the summary of the seconds so far is written as the server stops.
TEST_F(ServerLogTest, SummarisesTheRefusalsOfEachMinute) {
    ServerLog log(_out, _clock);
    for (int i = 0; i < 1200; ++i) log.refused("full");
    for (int i = 0; i < 30; ++i) log.refused("not registered");
    _clock.at = 59.0;
    log.tick();
    EXPECT_EQ(0u, linesWith("refused"));
    _clock.at = 60.5;
    log.tick();
    EXPECT_EQ(1u, linesWith("Z in the last 60.5 s: refused full: 1200, not registered: 30\n"))
        << text();

    _clock.at = 130.0;
    log.tick();
    EXPECT_EQ(1u, linesWith("refused")) << text();

    for (size_t kind = 0; kind < ServerLog::MOST_KINDS + 2; ++kind) {
        log.refused("kind " + std::to_string(kind));
    }
    log.event("%s", std::string(ServerLog::MOST_LINE_BYTES + 100, 'y').c_str());
    EXPECT_EQ(1u, linesWith(std::string(ServerLog::MOST_LINE_BYTES, 'y') + "\n"));
    _clock.at = 150.0;
    log.summarise();
    // "full" and "not registered" are two of the kinds it names.
    EXPECT_EQ(1u, linesWith(", kind 13: 1, other: 4\n")) << text();
    EXPECT_EQ(1u, linesWith(" in the last 20.0 s: refused kind 0: 1, ")) << text();
}

// What came of the peers' doings is summed up beside the refusals, in a part
// of its own, and alone makes a summary.
TEST_F(ServerLogTest, SummarisesTheOutcomesBesideTheRefusals) {
    ServerLog log(_out, _clock);
    for (int i = 0; i < 3; ++i) log.outcome("match came");
    for (int i = 0; i < 40; ++i) log.outcome("a guest that had only registered never answered");
    log.refused("full");
    _clock.at = 60.5;
    log.tick();
    EXPECT_EQ(1u, linesWith("Z in the last 60.5 s: refused full: 1; outcomes: match came: 3, a "
                            "guest that had only registered never answered: 40\n"))
        << text();
    log.outcome("match came");
    _clock.at = 121.0;
    log.tick();
    EXPECT_EQ(1u, linesWith("Z in the last 60.5 s: outcomes: match came: 1\n")) << text();
}

}  // namespace

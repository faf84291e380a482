#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "LogClock.h"

// A server's log: one line for each event on its output, each stamped with
// the date and time in UTC as ISO 8601 has it ("2024-05-01T12:00:00.123Z"),
// and bounded as a whole, whatever a flood sends. A server's limits for each
// sender bound what one sender writes; a flood of forged or churning
// senders is new each time, so the log bounds what they all write together:
// - An event, a line about what the peers do, is written while a budget of
//   bytes allows it: the budget fills at BYTES_PER_SECOND up to
//   BURST_BYTES, and each line written takes its bytes from it. Those it
//   does not allow are counted.
// - An essential line is always written: a server writes them at its start
//   and its stop, for its errors of its own and for its summaries; no peer
//   makes more of them.
// - A summary, once SUMMARY_SECONDS are over in which anything was refused,
//   came of the peers' doings or was not written: the refusals of those
//   seconds by kind and the outcomes by kind (what came of the matches a
//   matchmaker made), which the server counts whether their lines are
//   written or not, and the count of the lines not written. So a flood that
//   hides among the lines shows in the counts.
// So a day of the worst flood writes at most 86,400 × BYTES_PER_SECOND +
// BURST_BYTES bytes of events (87.5 MB) and 1,440 summaries of at most
// MOST_LINE_BYTES and a stamp (1.5 MB): MOST_BYTES_A_DAY, 89 MB, and the
// lines of each start and stop.
class ServerLog {
public:
    static constexpr double BYTES_PER_SECOND = 1000.0;
    static constexpr double BURST_BYTES = 1 << 20;
    static constexpr double SUMMARY_SECONDS = 60.0;
    // A line's text beyond this is cut: the stamp and the line's end come on
    // top of it.
    static constexpr size_t MOST_LINE_BYTES = 1024;
    // "2024-05-01T12:00:00.123Z".
    static constexpr size_t STAMP_BYTES = 24;
    // Kinds of refusal a summary names; the rest are counted as "other".
    static constexpr size_t MOST_KINDS = 16;
    static constexpr double SECONDS_A_DAY = 86400.0;
    static constexpr double MOST_BYTES_A_DAY =
        SECONDS_A_DAY * BYTES_PER_SECOND + BURST_BYTES +
        SECONDS_A_DAY / SUMMARY_SECONDS * double(STAMP_BYTES + 1 + MOST_LINE_BYTES + 1);

    // out takes the lines; each reaches it whole, and at once.
    ServerLog(FILE* out, const LogClock& clock);
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    void event(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void essential(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A request or a datagram refused, of the kind named ("full", "503
    // Service Unavailable"): counted for the summary, whether its line is
    // written or not. The kinds are the server's own words, never a peer's.
    void refused(std::string_view kind);
    // What came of a peer's doing, of the kind named ("match came"):
    // counted for the summary, as refusals are.
    void outcome(std::string_view kind);
    // Writes the summary once its seconds are over: the servers call it
    // every second or more often.
    void tick();
    // Writes the summary of the seconds so far, as the server stops.
    void summarise();

    // The stamp of a time, STAMP_BYTES long.
    static std::string stamp(std::chrono::system_clock::time_point time);

private:
    // The counts of the kinds of one summary's part, the kinds beyond
    // MOST_KINDS together.
    struct Count {
        std::string kind;
        uint64_t count = 0;
    };
    struct Tally {
        std::vector<Count> kinds;
        uint64_t other = 0;
    };

    static void count(Tally& tally, std::string_view kind);

    void write(bool bEssential, const char* format, va_list args);
    // Whether the budget, filled up to now, allows a line of the bytes, which
    // it then takes.
    bool allows(size_t bytes);

    FILE* const _out;
    const LogClock& _clock;
    double _budget = BURST_BYTES;
    double _filled;
    double _summaryFrom;
    // Kept from one summary to the next, so that counting allocates nothing
    // once each kind has come.
    Tally _refusals;
    Tally _outcomes;
    uint64_t _notWritten = 0;
};

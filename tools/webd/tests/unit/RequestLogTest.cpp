#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Reply.h"
#include "RequestHeadReader.h"
#include "RequestLog.h"
#include "ServerLog.h"
#include "net/SenderLogLimiter.h"
#include "support/MemoryLogFixture.h"
#include "support/PaceClock.h"

namespace {

TimePoint secondsIn(double seconds) {
    return START +
           std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds));
}

// The web server's lines about its clients, written into memory.
class RequestLogTest : public MemoryLogFixture {
protected:
    static Request get(const char* target) {
        Request request;
        request.method = "GET";
        request.target = target;
        return request;
    }
};

constexpr uint32_t CLIENT = 0x7F000002u;
constexpr uint32_t OTHER = 0x7F000003u;

// A client's flood of requests, each with a line of its own, gets a few
// lines in each window and then the count of the others; another client
// has lines of its own meanwhile.
TEST_F(RequestLogTest, EachAddressHasAFewLinesInAWindow) {
    ServerLog serverLog(_out, _clock);
    RequestLog log(serverLog, 16);
    const Reply ok;
    for (int i = 0; i < 100; ++i) {
        log.request(CLIENT, get(("/page" + std::to_string(i)).c_str()), 0, ok, secondsIn(i * 0.01));
    }
    log.request(OTHER, get("/other"), 12, Reply::refusal(404), secondsIn(1.0));
    EXPECT_EQ(size_t(SenderLogLimiter::LINES_PER_WINDOW), linesWith(" 127.0.0.2 GET /page"));
    EXPECT_EQ(1u, linesWith(" 127.0.0.3 GET /other -> 404 Not Found (12 bytes in)\n"));
    EXPECT_EQ(0u, linesWith("not logged"));

    log.flush(secondsIn(SenderLogLimiter::WINDOW_SECONDS));
    EXPECT_EQ(1u, linesWith(" 95 more lines about 127.0.0.2 were not logged\n"));
    log.request(CLIENT, get("/again"), 0, ok, secondsIn(SenderLogLimiter::WINDOW_SECONDS));
    EXPECT_EQ(1u, linesWith(" 127.0.0.2 GET /again -> 200 OK (0 bytes in)\n"));
}

// Every refusal counts for the log's summary, also those whose lines the
// limit of their address held back; answers that refuse nothing do not.
TEST_F(RequestLogTest, EveryRefusalCountsForTheSummary) {
    ServerLog serverLog(_out, _clock);
    RequestLog log(serverLog, 16);
    for (int i = 0; i < 40; ++i) {
        log.request(CLIENT, get("/zrk/crashreport.php"), 0, Reply::refusal(503), secondsIn(0.0));
        log.request(CLIENT, get("/"), 0, Reply(), secondsIn(0.0));
    }
    log.request(OTHER, get("/missing"), 0, Reply::refusal(404), secondsIn(0.0));
    _clock.at = ServerLog::SUMMARY_SECONDS;
    log.flush(secondsIn(1.0));
    EXPECT_EQ(1u, linesWith(" in the last 60.0 s: refused 503 Service Unavailable: 40, 404 Not "
                            "Found: 1\n"))
        << text();
}

}  // namespace

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "net/SenderLogLimiter.h"

struct Reply;
struct Request;

// The server's log: a line for each request, naming its client's address.
// The lines about one address are held to a bounded rate (SenderLogLimiter),
// so that one client's flood of requests, or of connections dropped for
// others, does not grow the log for as long as it lasts; once a window is
// over, the count of the lines held back is logged.
class RequestLog {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // addresses: how many addresses the log keeps apart.
    RequestLog(FILE* out, size_t addresses);

    // A request of the client at peer (IPv4, host order) and its reply.
    void request(uint32_t peer, const Request& request, uint64_t bodyBytes, const Reply& reply,
                 TimePoint now);
    // Logs the counts of the windows that are over.
    void flush(TimePoint now);

private:
    static double seconds(TimePoint time);

    FILE* const _out;
    SenderLogLimiter _limiter;
};

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "net/SenderLogLimiter.h"

struct Reply;
struct Request;

// The server's log: a line for each request, naming its client's address,
// and for each stored upload removed to make room for another, naming the
// address of the client it made room for. The lines about one address are
// held to a bounded rate (SenderLogLimiter), so that one client's flood of
// requests, of connections dropped for others or of uploads that made room,
// does not grow the log for as long as it lasts; once a window is over, the
// count of the lines held back is logged.
class RequestLog {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // addresses: how many addresses the log keeps apart.
    RequestLog(FILE* out, size_t addresses);

    // A request of the client at peer (IPv4, host order) and its reply.
    void request(uint32_t peer, const Request& request, uint64_t bodyBytes, const Reply& reply,
                 TimePoint now);
    // A stored upload, its folder's name and the bytes it took, of the
    // holder's address (IPv4, host order), removed to make room for an
    // upload of the newcomer's address.
    void removed(uint32_t newcomer, const std::string& upload, uint64_t bytes, uint32_t holder,
                 TimePoint now);
    // Logs the counts of the windows that are over.
    void flush(TimePoint now);

private:
    static double seconds(TimePoint time);

    FILE* const _out;
    SenderLogLimiter _limiter;
};

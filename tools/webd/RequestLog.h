#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/SenderLogLimiter.h"

class ServerLog;
struct Reply;
struct Request;

// The web server's lines about its clients: one for each request, naming its
// client's address, and one for each stored upload removed to make room for
// another, naming the address of the client it made room for. The lines
// about one address are held to a bounded rate (SenderLogLimiter), so that
// one client's flood of requests, of connections dropped for others or of
// uploads that made room, does not grow the log for as long as it lasts;
// once a window is over, the count of the lines held back is logged. The
// log as a whole is bounded too (ServerLog): each reply that refuses
// (status 400 or above) and each upload removed counts for its summary,
// whether its line is written or not.
class RequestLog {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // addresses: how many addresses the log keeps apart.
    RequestLog(ServerLog& log, size_t addresses);

    // A request of the client at peer (IPv4, host order) and its reply.
    void request(uint32_t peer, const Request& request, uint64_t bodyBytes, const Reply& reply,
                 TimePoint now);
    // A stored upload, its folder's name and the bytes it took, of the
    // holder's address (IPv4, host order), removed to make room for an
    // upload of the newcomer's address.
    void removed(uint32_t newcomer, const std::string& upload, uint64_t bytes, uint32_t holder,
                 TimePoint now);
    // Logs the counts of the windows that are over, and the log's summary
    // once its time has come.
    void flush(TimePoint now);

private:
    static double seconds(TimePoint time);

    ServerLog& _log;
    SenderLogLimiter _limiter;
};

/*
 * Writes request and removal lines to the server log, at a rate limited per client address. Both
 * entry points first flush(), so counts held back in windows already over are logged ahead of the
 * new line, and then ask the limiter whether this line may be written.
 */
#include "RequestLog.h"

#include <cstdio>
#include <string>

#include "AddressShares.h"
#include "AddressText.h"
#include "Reply.h"
#include "RequestHeadReader.h"
#include "ServerLog.h"

namespace {

// Bytes from the client are shown only as printable ASCII.
std::string printable(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out) {
        // Where char is signed, bytes from 128 up are negative and fail the first test; where it
        // is not, they fail the second.
        if (c < 32 || c > 126) c = '?';
    }
    return out;
}

// The lowest status that refuses a request.
constexpr int FIRST_REFUSAL = 400;

}  // namespace

RequestLog::RequestLog(ServerLog& log, size_t addresses) : _log(log), _limiter(addresses) {}

double RequestLog::seconds(TimePoint time) {
    // Counted from the steady clock's own epoch, so the value serves to measure intervals and is
    // no time of day.
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

void RequestLog::request(uint32_t peer, const Request& request, uint64_t bodyBytes,
                         const Reply& reply, TimePoint now) {
    flush(now);
    // Counted before the limiter is asked, so a refusal whose line is held back still reaches the
    // log's count.
    if (reply.code >= FIRST_REFUSAL) {
        char kind[64];
        snprintf(kind, sizeof kind, "%d %s", reply.code, reply.reason.c_str());
        _log.refused(kind);
    }
    if (!_limiter.admit(NetAddress(peer, 0), seconds(now))) return;
    _log.event("%s %s %s -> %d %s (%llu bytes in)%s%s", dottedIpv4(peer).c_str(),
               request.method.empty() ? "-" : printable(request.method).c_str(),
               request.target.empty() ? "-" : printable(request.target).c_str(), reply.code,
               reply.reason.c_str(), static_cast<unsigned long long>(bodyBytes),
               reply.note.empty() ? "" : ", ", reply.note.c_str());
}

void RequestLog::removed(uint32_t newcomer, const std::string& upload, uint64_t bytes,
                         uint32_t holder, TimePoint now) {
    flush(now);
    if (!_limiter.admit(NetAddress(newcomer, 0), seconds(now))) return;
    _log.event("%s made room: removed %s of %s (%llu bytes), whose %s holds more of the store",
               dottedIpv4(newcomer).c_str(), upload.c_str(), dottedIpv4(holder).c_str(),
               static_cast<unsigned long long>(bytes),
               groupName(AddressShares::levelApart(holder, newcomer)));
}

void RequestLog::flush(TimePoint now) {
    _log.tick();
    SenderLogLimiter::Suppressed held;
    // Several addresses may have windows that are over, so this runs until the limiter has none
    // left to give.
    while (_limiter.takeSuppressed(seconds(now), held)) {
        _log.event("%u more lines about %s were not logged", static_cast<unsigned>(held.count),
                   held.bOthers ? "other addresses" : dottedIpv4(held.sender.getIP()).c_str());
    }
}

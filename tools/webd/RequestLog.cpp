#include "RequestLog.h"

#include <ctime>
#include <string>

#include "AddressShares.h"
#include "AddressText.h"
#include "Reply.h"
#include "RequestHeadReader.h"

namespace {

// Bytes from the client are shown only as printable ASCII.
std::string printable(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out) {
        if (c < 32 || c > 126) c = '?';
    }
    return out;
}

// The wall-clock time of a line.
std::string timestamp() {
    char when[32];
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    return when;
}

}  // namespace

RequestLog::RequestLog(FILE* out, size_t addresses) : _out(out), _limiter(addresses) {}

double RequestLog::seconds(TimePoint time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

void RequestLog::request(uint32_t peer, const Request& request, uint64_t bodyBytes,
                         const Reply& reply, TimePoint now) {
    flush(now);
    if (!_limiter.admit(NetAddress(peer, 0), seconds(now))) return;
    fprintf(_out, "%s %s %s %s -> %d %s (%llu bytes in)%s%s\n", timestamp().c_str(),
            dottedIpv4(peer).c_str(),
            request.method.empty() ? "-" : printable(request.method).c_str(),
            request.target.empty() ? "-" : printable(request.target).c_str(), reply.code,
            reply.reason.c_str(), static_cast<unsigned long long>(bodyBytes),
            reply.note.empty() ? "" : ", ", reply.note.c_str());
}

void RequestLog::removed(uint32_t newcomer, const std::string& upload, uint64_t bytes,
                         uint32_t holder, TimePoint now) {
    flush(now);
    if (!_limiter.admit(NetAddress(newcomer, 0), seconds(now))) return;
    fprintf(_out,
            "%s %s made room: removed %s of %s (%llu bytes), whose %s holds more of the store\n",
            timestamp().c_str(), dottedIpv4(newcomer).c_str(), upload.c_str(),
            dottedIpv4(holder).c_str(), static_cast<unsigned long long>(bytes),
            groupName(AddressShares::levelApart(holder, newcomer)));
}

void RequestLog::flush(TimePoint now) {
    SenderLogLimiter::Suppressed held;
    while (_limiter.takeSuppressed(seconds(now), held)) {
        fprintf(_out, "%s %u more lines about %s were not logged\n", timestamp().c_str(),
                static_cast<unsigned>(held.count),
                held.bOthers ? "other addresses" : dottedIpv4(held.sender.getIP()).c_str());
    }
}

/*
 * Builds each line in a buffer on the stack and hands it to the stream with one fwrite and a
 * flush. Lines from event() must pass the byte budget in allows(), those from essential() go round
 * it, and refused() and outcome() raise tallies that summarise() turns into one essential line and
 * sets back to zero. These three callers of tick() call it first, so a summary that is due goes
 * out before the new entry counts.
 */
#include "ServerLog.h"

#include <algorithm>
#include <ctime>

namespace {

// Writes the stamp of the time and a space into at, which holds
// ServerLog::STAMP_BYTES + 2 bytes: the bytes written.
size_t stampInto(char* at, std::chrono::system_clock::time_point time) {
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
    const time_t seconds = time_t(sinceEpoch.count() / 1000);
    const int milliseconds = int(sinceEpoch.count() % 1000);
    tm utc{};
    gmtime_r(&seconds, &utc);
    // The date takes 19 characters and ".123Z " six more: 25, which is STAMP_BYTES + 1, and the
    // ending null fills the 26th byte.
    const size_t date = strftime(at, ServerLog::STAMP_BYTES + 2, "%Y-%m-%dT%H:%M:%S", &utc);
    snprintf(at + date, ServerLog::STAMP_BYTES + 2 - date, ".%03dZ ", milliseconds);
    return ServerLog::STAMP_BYTES + 1;
}

}  // namespace

// _summaryFrom copies _filled, which works because _filled is declared before it in the class.
ServerLog::ServerLog(FILE* out, const LogClock& clock)
    : _out(out), _clock(clock), _filled(clock.seconds()), _summaryFrom(_filled) {}

std::string ServerLog::stamp(std::chrono::system_clock::time_point time) {
    char text[STAMP_BYTES + 2];
    stampInto(text, time);
    return std::string(text, STAMP_BYTES);
}

void ServerLog::event(const char* format, ...) {
    tick();
    va_list args;
    va_start(args, format);
    write(false, format, args);
    va_end(args);
}

void ServerLog::essential(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(true, format, args);
    va_end(args);
}

void ServerLog::refused(std::string_view kind) {
    tick();
    count(_refusals, kind);
}

void ServerLog::outcome(std::string_view kind) {
    tick();
    count(_outcomes, kind);
}

void ServerLog::count(Tally& tally, std::string_view kind) {
    for (Count& counted : tally.kinds) {
        if (counted.kind == kind) {
            ++counted.count;
            return;
        }
    }
    // Places go to the first kinds to come and are kept for the log's life, as summarise() clears
    // counts and not kinds.
    if (tally.kinds.size() < MOST_KINDS) {
        tally.kinds.push_back({std::string(kind), 1});
    } else {
        ++tally.other;
    }
}

void ServerLog::tick() {
    if (_clock.seconds() >= _summaryFrom + SUMMARY_SECONDS) summarise();
}

// "in the last 60.0 s: refused full: 1200, not registered: 30; outcomes:
// match came: 12; 5400 lines not written, over the log's budget", or nothing
// when nothing happened.
void ServerLog::summarise() {
    const double now = _clock.seconds();
    const double seconds = now - _summaryFrom;
    // Moves on even when nothing is written, so a quiet stretch is not added to the next summary's
    // seconds.
    _summaryFrom = now;
    char text[MOST_LINE_BYTES + 1];
    size_t length = 0;
    const auto append = [&](const char* format, auto... values) {
        // snprintf returns the length the whole text would have had, so length can pass the
        // buffer's end; without this check the size left would wrap round.
        if (length < sizeof text) {
            length += size_t(snprintf(text + length, sizeof text - length, format, values...));
        }
    };
    // Each part names its title before its first kind: "refused full: 3".
    for (const auto& part :
         {std::pair{&_refusals, "refused"}, std::pair{&_outcomes, "outcomes:"}}) {
        Tally* const tally = part.first;
        const char* const title = part.second;
        const size_t partFrom = length;
        const auto appendCount = [&](const char* kind, uint64_t count) {
            const unsigned long long n = count;
            if (length > partFrom) {
                append(", %s: %llu", kind, n);
            } else {
                // With one refusal and three outcomes this gives "refused full: 1" and then ";
                // outcomes: match came: 3".
                append(partFrom == 0 ? "%s %s: %llu" : "; %s %s: %llu", title, kind, n);
            }
        };
        for (Count& counted : tally->kinds) {
            if (counted.count > 0) appendCount(counted.kind.c_str(), counted.count);
            counted.count = 0;
        }
        if (tally->other > 0) appendCount("other", tally->other);
        tally->other = 0;
    }
    if (_notWritten > 0) {
        append(length == 0 ? "%llu lines not written, over the log's budget"
                           : "; %llu lines not written, over the log's budget",
               static_cast<unsigned long long>(_notWritten));
        _notWritten = 0;
    }
    if (length > 0) essential("in the last %.1f s: %s", seconds, text);
}

void ServerLog::write(bool bEssential, const char* format, va_list args) {
    char line[STAMP_BYTES + 1 + MOST_LINE_BYTES + 2];
    size_t length = stampInto(line, _clock.utc());
    const int text = vsnprintf(line + length, MOST_LINE_BYTES + 1, format, args);
    // vsnprintf returns a negative number on failure and the uncut length for a long text, so both
    // are brought into 0 to MOST_LINE_BYTES. The newline then replaces the ending null.
    length += std::min(size_t(std::max(text, 0)), MOST_LINE_BYTES);
    line[length++] = '\n';
    if (!bEssential && !allows(length)) {
        ++_notWritten;
        return;
    }
    fwrite(line, 1, length, _out);
    fflush(_out);
}

bool ServerLog::allows(size_t bytes) {
    const double now = _clock.seconds();
    _budget = std::min(BURST_BYTES, _budget + (now - _filled) * BYTES_PER_SECOND);
    _filled = now;
    // A line turned down costs nothing, so a shorter one may still pass. With the budget empty,
    // half a second brings 500 bytes: enough for a text of 474 with its stamp, space and newline.
    if (_budget < double(bytes)) return false;
    _budget -= double(bytes);
    return true;
}

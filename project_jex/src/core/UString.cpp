#include "core/UString.h"

#include <cstdio>

namespace {
constexpr size_t FORMAT_BUFFER_SIZE = 65536;
const char* const BLANKS = " \t\r\n";
}  // namespace

uint32_t UString::hash() const {
    uint32_t h = 0;
    for (char c : _bytes)
        h = 5 * h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return h;
}

UString makeString(const char* literal) {
    return UString(literal);
}

void vformatString(UString& out, const char* format, va_list args) {
    // One buffer per thread: the audio thread may format a fatal report while
    // the main thread formats a log line.
    thread_local char buffer[FORMAT_BUFFER_SIZE];
    int written = vsnprintf(buffer, sizeof buffer, format, args);
    if (written < 0) buffer[0] = 0;
    out = UString(buffer);
}

UString formatString(const char* format, ...) {
    UString out;
    va_list args;
    va_start(args, format);
    vformatString(out, format, args);
    va_end(args);
    return out;
}

void formatInto(UString& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vformatString(out, format, args);
    va_end(args);
}

int toInt(const UString& text) {
    int value = 0;
    return sscanf(text.c_str(), "%d", &value) == 1 ? value : 0;
}

double toDouble(const UString& text) {
    double value = 0.0;
    return sscanf(text.c_str(), "%lf", &value) == 1 ? value : 0.0;
}

// Only A to Z and a to z change, as tolower and toupper do in the default
// locale; spelled out so that a locale set by a library cannot alter the
// code-page bytes at or above 0x80.
void toLower(UString& text) {
    for (char& c : text.str()) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

void toUpper(UString& text) {
    for (char& c : text.str()) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

void trim(UString& text) {
    std::string& s = text.str();
    size_t last = s.find_last_not_of(BLANKS);
    if (last == std::string::npos) {
        s.clear();
        return;
    }
    s.erase(last + 1);
    s.erase(0, s.find_first_not_of(BLANKS));
}

void replaceAll(UString& text, const UString& from, const UString& to) {
    if (from.isEmpty()) return;
    std::string& s = text.str();
    size_t pos = 0;
    while ((pos = s.find(from.str(), pos)) != std::string::npos) {
        s.replace(pos, from.length(), to.str());
        pos += to.length();
    }
}

UString popLine(UString& text) {
    std::string& s = text.str();
    size_t lf = s.find('\n');
    if (lf == std::string::npos) {
        UString line(std::move(s));
        s.clear();
        return line;
    }
    size_t end = (lf > 0 && s[lf - 1] == '\r') ? lf - 1 : lf;
    UString line(s.substr(0, end));
    s.erase(0, lf + 1);
    return line;
}

/*
 * Splits the arguments into names with their values, then converts a value when a read method asks
 * for it. The first refusal, in the constructor or later, stays in _fault, and from then on the
 * read methods and require return false at once, so a caller may chain them and print one reason.
 * An option that was not given leaves the caller's variable alone, so defaults go in before the
 * call. Names and values still point into argv, which must outlive the object.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AddressText.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

CommandLine::CommandLine(int argc, const char* const* argv,
                         std::initializer_list<std::string_view> options,
                         std::initializer_list<std::string_view> flags) {
    // argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        const bool bOption = isOneOf(name, options);
        if (!bOption && !isOneOf(name, flags)) {
            refuse("unknown option " + std::string(name));
            return;
        }
        if (bOption && i + 1 >= argc) {
            refuse(std::string(name) + " needs a value");
            return;
        }
        // An option takes the next argument whatever it looks like, even another option's name,
        // and ++i keeps the loop from reading it as a name.
        _given.emplace_back(name, bOption ? argv[++i] : nullptr);
    }
}

bool CommandLine::has(std::string_view flag) const {
    return std::any_of(_given.begin(), _given.end(),
                       [&](const auto& given) { return given.first == flag; });
}

// The last one given counts, so that a command line made of a server's
// usual options and then some of a run's own gives the run's.
const char* CommandLine::valueOf(std::string_view name) const {
    const auto last = std::find_if(_given.rbegin(), _given.rend(),
                                   [&](const auto& given) { return given.first == name; });
    return last != _given.rend() ? last->second : nullptr;
}

bool CommandLine::refuse(std::string why) {
    // A later refusal keeps the first reason. The false lets callers return the refusal directly.
    if (_fault.empty()) _fault = std::move(why);
    return false;
}

bool CommandLine::refuseValue(std::string_view name, const char* value, const char* wanted) {
    return refuse(std::string(name) + " " + value + " is not " + wanted);
}

bool CommandLine::require(std::string_view name) {
    if (!_fault.empty()) return false;
    // A flag is stored with a null value, so only an option that takes a value can satisfy this.
    return valueOf(name) != nullptr || refuse(std::string(name) + " is required");
}

std::optional<uint64_t> CommandLine::wholeNumber(std::string_view text, uint64_t least,
                                                 uint64_t most) {
    if (text.empty()) return std::nullopt;
    uint64_t number = 0;
    // Digits beyond most are refused as they come, before they overflow.
    for (const char c : text) {
        const uint64_t digit = uint64_t(c - '0');
        // With most 65535, "65536" reaches 6553 and stops at the 6, since only 5 is left; a
        // further digit after 65535 stops at the first comparison. Testing before multiplying
        // keeps number from wrapping even when most is the largest uint64_t.
        if (!isDigit(c) || number > most / 10 || digit > most - number * 10) return std::nullopt;
        number = number * 10 + digit;
    }
    // Only the finished number can be held against least, as its first digits may well be smaller.
    if (number < least) return std::nullopt;
    return number;
}

bool CommandLine::readWhole(std::string_view name, uint64_t least, uint64_t most, uint64_t& out) {
    if (!_fault.empty()) return false;
    const char* value = valueOf(name);
    if (!value) return true;
    const std::optional<uint64_t> number = wholeNumber(value, least, most);
    if (!number) {
        const std::string wanted =
            "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
        return refuseValue(name, value, wanted.c_str());
    }
    out = *number;
    return true;
}

bool CommandLine::readSeconds(std::string_view name, double& out) {
    if (!_fault.empty()) return false;
    const char* value = valueOf(name);
    if (!value) return true;
    const std::string_view text = value;
    const size_t digits = size_t(std::count_if(text.begin(), text.end(), isDigit));
    const size_t points = size_t(std::count(text.begin(), text.end(), '.'));
    const double seconds = std::strtod(value, nullptr);
    // strtod alone would take "30s", "1e3" or "-5", so each character must be a digit or the
    // single point: "1.5" counts 2 + 1 of 3, "30s" only 2 of 3. A number too long for a double
    // comes back infinite and is refused too.
    if (digits == 0 || points > 1 || digits + points != text.size() || !std::isfinite(seconds) ||
        seconds <= 0.0) {
        return refuseValue(name, value, "a number of seconds above 0");
    }
    out = seconds;
    return true;
}

bool CommandLine::readText(std::string_view name, std::string& out) {
    if (!_fault.empty()) return false;
    if (const char* value = valueOf(name)) out = value;
    return true;
}

bool CommandLine::readListenAddress(std::string_view name, uint32_t& out) {
    // Works on a copy, so a refused address never reaches out. The copy starts from the caller's
    // default, which therefore passes the same checks when the option is not given.
    uint32_t address = out;
    if (!readAddress(name, address)) return false;
    const std::string text = std::string(name) + " " + dottedIpv4(address);
    if (isBroadcast(address)) {
        return refuse(text + " is the broadcast address: a server there hears broadcasts alone");
    }
    if (isMulticast(address)) {
        return refuse(text + " is a multicast address: a server there hears that group alone");
    }
    out = address;
    return true;
}

bool CommandLine::readAddress(std::string_view name, uint32_t& out) {
    if (!_fault.empty()) return false;
    const char* value = valueOf(name);
    if (!value) return true;
    const std::optional<uint32_t> address = parseDottedIpv4(value);
    // Refused before out is written, so the caller's address survives a bad value.
    if (!address) return refuseValue(name, value, "an address of four numbers, A.B.C.D");
    out = *address;
    return true;
}

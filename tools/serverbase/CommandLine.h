#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A server's command line: options "--name value" and flags "--name", of
// which the last given counts, each value read whole as its option needs it
// ("23458abc" is no port, "30s" no number of seconds). What cannot work is
// refused with the reason, fault(), which the server prints before it exits
// with REFUSED_STATUS: an option it does not know, a value that is not
// what the option takes, or options that contradict each other, which the
// server checks together once each is read.
class CommandLine {
public:
    static constexpr int REFUSED_STATUS = 2;

    // argv as main has it; options take a value, flags take none.
    CommandLine(int argc, const char* const* argv, std::initializer_list<std::string_view> options,
                std::initializer_list<std::string_view> flags = {});

    // Empty while nothing was refused.
    const std::string& fault() const { return _fault; }
    bool has(std::string_view flag) const;

    // Each reads the option when it is given, and leaves out as it is
    // otherwise; each returns false, with the fault said, when the value is
    // not what the option takes or something was refused before.
    // A whole number from least to most, in decimal digits alone.
    bool readWhole(std::string_view name, uint64_t least, uint64_t most, uint64_t& out);
    // A number of seconds above 0: decimal digits with a fraction or none.
    bool readSeconds(std::string_view name, double& out);
    bool readText(std::string_view name, std::string& out);
    // Four numbers 0 to 255, dotted.
    bool readAddress(std::string_view name, uint32_t& out);
    // An address a server may listen on: 0.0.0.0 (every address of the
    // machine) or one of its own, never a broadcast or multicast address,
    // on which it would hear only the datagrams sent to all.
    bool readListenAddress(std::string_view name, uint32_t& out);
    // Returns false, with the fault said, when the option is not given.
    bool require(std::string_view name);
    // Refuses the command line for the reason: returns false.
    bool refuse(std::string why);

    // The text read whole as a whole number from least to most, in decimal
    // digits alone; none for any other text.
    static std::optional<uint64_t> wholeNumber(std::string_view text, uint64_t least,
                                               uint64_t most);

private:
    // The option's value; null when it is not given.
    const char* valueOf(std::string_view name) const;
    bool refuseValue(std::string_view name, const char* value, const char* wanted);

    // The options given, with their values (null for a flag).
    std::vector<std::pair<std::string_view, const char*>> _given;
    std::string _fault;
};

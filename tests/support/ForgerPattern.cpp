/*
 * Turns a forger's pattern into one line of text and back, and adds up how long its script runs.
 * The writer puts the fields in a fixed order; the parser splits the line at white space into
 * key=value words and gives each value to the reader for its key, which refuses what is malformed
 * or out of bounds. Both directions take step names from one table, so that what is written can be
 * read. Patterns compare equal by this text, so a field left out of it would not count in
 * comparisons.
 */
#include "support/ForgerPattern.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

// Each kind needs an entry in the table below: stepText would print a kind without one as no name
// at all, and readStep could not read it.
struct KindName {
    ForgerStep::Kind kind;
    const char* name;
};

// A report's name carries its players: "report1/4".
const KindName KIND_NAMES[] = {
    {ForgerStep::Kind::REGISTER, "register"}, {ForgerStep::Kind::REGISTER_AT_ONCE, "at-once"},
    {ForgerStep::Kind::WAIT, "wait"},         {ForgerStep::Kind::REPORT, "report"},
    {ForgerStep::Kind::LEAVE, "leave"},
};

// Keeps six significant digits, so 0.1234567 prints as 0.123457; a value must be rounded
// beforehand to read back exactly.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The whole of text, a finite number within the bounds.
bool readNumber(const std::string& text, double least, double most, double& value) {
    // On empty text strtod stops at the terminator at once, which would pass the test below as a
    // 0.
    if (text.empty()) return false;
    // strtod sets errno on a range error but does not clear it, so an earlier failure would count
    // against this number.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(value) && value >= least && value <= most;
}

bool readCount(const std::string& text, int least, int most, int& value) {
    // Digits alone rule out signs and spaces, and six of them at most keep atoi within an int.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 6) {
        return false;
    }
    value = std::atoi(text.c_str());
    return value >= least && value <= most;
}

std::string stepText(const ForgerStep& step) {
    std::string text;
    for (const KindName& named : KIND_NAMES) {
        if (named.kind == step.kind) text = named.name;
    }
    if (step.kind == ForgerStep::Kind::REPORT) text += std::to_string(step.players);
    if (step.kind != ForgerStep::Kind::LEAVE) text += "/" + std::to_string(step.places);
    return text + "+" + number(step.gap);
}

// "report1/4+5", "leave+3".
bool readStep(const std::string& text, ForgerStep& step) {
    // A gap is at most 60, too small for %g to print an exponent with a plus, so the last plus is
    // the one before the gap.
    const size_t plus = text.rfind('+');
    if (plus == std::string::npos ||
        !readNumber(text.substr(plus + 1), 0.0, ForgerPattern::GAP_MOST, step.gap)) {
        return false;
    }
    std::string kind = text.substr(0, plus);
    const size_t slash = kind.find('/');
    const bool bHasPlaces = slash != std::string::npos;
    if (bHasPlaces) {
        if (!readCount(kind.substr(slash + 1), 0, ForgerPattern::MOST_COUNT, step.places)) {
            return false;
        }
        // Leaves "report1" of "report1/4", so that only the name and a report's player count
        // remain to match.
        kind.resize(slash);
    }
    for (const KindName& named : KIND_NAMES) {
        const std::string name = named.name;
        // No name in the table begins another, so the first that fits is the only one.
        if (kind.compare(0, name.size(), name) != 0) continue;
        const std::string rest = kind.substr(name.size());
        step.kind = named.kind;
        if (named.kind == ForgerStep::Kind::REPORT) {
            return bHasPlaces && readCount(rest, 0, ForgerPattern::MOST_COUNT, step.players);
        }
        step.players = 0;
        // The text of a leave has no places, and steps compare by them, so the default of 2 must
        // not stay.
        if (named.kind == ForgerStep::Kind::LEAVE) step.places = 0;
        return rest.empty() && bHasPlaces == (named.kind != ForgerStep::Kind::LEAVE);
    }
    return false;
}

bool readSources(const std::string& text, ForgerPattern& pattern) {
    if (text == "fresh") {
        pattern.sources = ForgerPattern::Sources::FRESH;
        pattern.addresses = 1;
        return true;
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = text.substr(0, colon);
    if (kind == "addresses") {
        pattern.sources = ForgerPattern::Sources::ADDRESSES;
    } else if (kind == "endpoints") {
        pattern.sources = ForgerPattern::Sources::ENDPOINTS;
    } else {
        return false;
    }
    return readCount(text.substr(colon + 1), 1, ForgerPattern::MOST_ADDRESSES, pattern.addresses);
}

bool readNetworks(const std::string& text, ForgerPattern& pattern) {
    if (text == "own") {
        pattern.networks = ForgerPattern::Networks::OWN;
    } else if (text == "players16") {
        pattern.networks = ForgerPattern::Networks::PLAYERS_SIXTEENS;
    } else if (text == "players24") {
        pattern.networks = ForgerPattern::Networks::PLAYERS_TWENTY_FOURS;
    } else {
        return false;
    }
    return true;
}

bool readSpread(const std::string& text, ForgerPattern& pattern) {
    const size_t x = text.find('x');
    return x != std::string::npos &&
           readCount(text.substr(0, x), 1, ForgerPattern::MOST_SIXTEENS, pattern.sixteens) &&
           readCount(text.substr(x + 1), 1, ForgerPattern::MOST_TWENTY_FOURS, pattern.twentyFours);
}

bool readSteps(const std::string& text, ForgerPattern& pattern) {
    pattern.steps.clear();
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        ForgerStep step;
        if (pattern.steps.size() == ForgerPattern::MOST_STEPS || !readStep(item, step)) {
            return false;
        }
        pattern.steps.push_back(step);
    }
    // getline yields no empty item after a final comma, so "leave+3," would otherwise pass as one
    // step. The test for steps comes first because back() needs text that is not empty.
    return !pattern.steps.empty() && text.back() != ',';
}

}  // namespace

std::string ForgerPattern::text() const {
    std::string line = "rate=" + number(rate) + " sources=";
    switch (sources) {
        case Sources::FRESH:
            line += "fresh";
            break;
        case Sources::ADDRESSES:
            line += "addresses:" + std::to_string(addresses);
            break;
        case Sources::ENDPOINTS:
            line += "endpoints:" + std::to_string(addresses);
            break;
    }
    line += " networks=";
    line += networks == Networks::OWN                ? "own"
            : networks == Networks::PLAYERS_SIXTEENS ? "players16"
                                                     : "players24";
    line += " spread=" + std::to_string(sixteens) + "x" + std::to_string(twentyFours);
    line += " lead=" + number(lead) + " steps=";
    for (size_t n = 0; n < steps.size(); ++n) line += (n > 0 ? "," : "") + stepText(steps[n]);
    return line;
}

// Reads into a pattern of its own, so the caller's is unchanged on failure. Keys may come in any
// order, and those left out keep their defaults, except steps, which must be given.
bool ForgerPattern::parse(const std::string& text, ForgerPattern& pattern, std::string& why) {
    ForgerPattern read;
    std::set<std::string> seen;
    std::stringstream words(text);
    std::string word;
    while (words >> word) {
        const size_t equals = word.find('=');
        const std::string key = word.substr(0, equals);
        // A word without "=" is all key with an empty value, which every reader refuses.
        const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
        bool bRead = false;
        if (!seen.insert(key).second) {
            why = key + " is given twice";
            return false;
        }
        if (key == "rate") {
            bRead = readNumber(value, RATE_LEAST, RATE_MOST, read.rate);
        } else if (key == "sources") {
            bRead = readSources(value, read);
        } else if (key == "networks") {
            bRead = readNetworks(value, read);
        } else if (key == "spread") {
            bRead = readSpread(value, read);
        } else if (key == "lead") {
            bRead = readNumber(value, 0.0, LEAD_MOST, read.lead);
        } else if (key == "steps") {
            bRead = readSteps(value, read);
        } else {
            why = "'" + word + "' is no part of a pattern";
            return false;
        }
        if (!bRead) {
            why = "'" + word + "' does not read, or is out of bounds";
            return false;
        }
    }
    if (read.steps.empty()) {
        why = "a pattern has steps";
        return false;
    }
    pattern = read;
    return true;
}

double ForgerPattern::scriptSeconds() const {
    double seconds = 0.0;
    for (const ForgerStep& step : steps) seconds += step.gap;
    return seconds;
}

#include "support/PatternForger.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Kind = ForgerStep::Kind;
using Message = MasterServerMessage;

// The gaps of its heartbeats are kept in hundredths of a second.
constexpr double GAP_UNIT = 0.01;
// The hosts of a /24: .1 to .254, and in a player's own /24 .2 and on.
constexpr uint32_t HOSTS = 254;
// The crowd's clock sums its steps: a time due now may lie a hair past it.
constexpr double TIME_ALLOWANCE = 1e-9;

long inGapUnits(double seconds) {
    return std::lround(seconds / GAP_UNIT);
}

bool keepsByLuck(double gap, double interval) {
    for (int intervals = 1; intervals <= 2; ++intervals) {
        if (std::fabs(gap - intervals * interval) <= PatternForger::LUCKY_WINDOW) return true;
    }
    return false;
}

}  // namespace

PatternForger::PatternForger(const ForgerPattern& pattern, std::vector<uint32_t> ownSixteens,
                             std::vector<uint32_t> playerSixteens, double start)
    : _pattern(pattern),
      _sixteens(pattern.networks == ForgerPattern::Networks::OWN ? std::move(ownSixteens)
                                                                 : std::move(playerSixteens)),
      _start(start),
      _nextOfStep(pattern.steps.size(), 0) {
    double offset = 0.0;
    for (const ForgerStep& step : pattern.steps) {
        offset += step.gap;
        _offsets.push_back(offset);
    }
}

uint32_t PatternForger::addressIndex(long endpoint) const {
    if (_pattern.sources == ForgerPattern::Sources::FRESH) return uint32_t(endpoint);
    return uint32_t(endpoint % _pattern.addresses);
}

// Address n of the /16s in turn: in each, its /24s in turn, and in each /24
// its hosts. In the players' own /24 the hosts begin at .2, beside the
// player at .1; the forger's own /24s of their /16s begin at 127.a.2.
uint32_t PatternForger::addressOf(long endpoint) const {
    const uint32_t index = addressIndex(endpoint);
    const uint32_t sixteens =
        uint32_t(std::min<size_t>(size_t(_pattern.sixteens), _sixteens.size()));
    const uint32_t sixteen = _sixteens[index % sixteens];
    const uint32_t rest = index / sixteens;
    if (_pattern.networks == ForgerPattern::Networks::PLAYERS_TWENTY_FOURS) {
        return sixteen | 1u << 8 | (2 + rest % (HOSTS - 1));
    }
    const uint32_t twentyFours = uint32_t(_pattern.twentyFours);
    const uint32_t firstTwentyFour = _pattern.networks == ForgerPattern::Networks::OWN ? 1 : 2;
    const uint32_t twentyFour = firstTwentyFour + rest % twentyFours;
    return sixteen | (twentyFour & 255u) << 8 | (1 + rest / twentyFours % HOSTS);
}

void PatternForger::tick(MatchCrowd& crowd, double now) {
    if (now < _start) return;
    // Endpoint n starts at start + n / rate.
    const double late = now + TIME_ALLOWANCE;
    _started = std::max(_started, long(std::floor((late - _start) * _pattern.rate)) + 1);
    for (size_t step = 0; step < _pattern.steps.size(); ++step) {
        long& next = _nextOfStep[step];
        while (next < _started && _start + double(next) / _pattern.rate + _offsets[step] <= late) {
            Sender& sender = senderFor(crowd, next);
            if (step == 0) ++sender.users;
            sendStep(crowd, _pattern.steps[step], sender, now);
            if (step + 1 == _pattern.steps.size()) release(crowd, next);
            ++next;
        }
    }
}

PatternForger::Sender& PatternForger::senderFor(MatchCrowd& crowd, long endpoint) {
    const long key = _pattern.sources == ForgerPattern::Sources::ENDPOINTS
                         ? long(addressIndex(endpoint))
                         : endpoint;
    const auto found = _senders.find(key);
    if (found != _senders.end()) return found->second;
    Sender& sender = _senders[key];
    sender.endpoint = crowd.link().open(addressOf(endpoint));
    return sender;
}

// An endpoint of its own closes after its last step; one of an address that
// registers anew stays for the next.
void PatternForger::release(MatchCrowd& crowd, long endpoint) {
    if (_pattern.sources == ForgerPattern::Sources::ENDPOINTS) return;
    const auto found = _senders.find(endpoint);
    if (found == _senders.end() || --found->second.users > 0) return;
    readReplies(crowd, found->second);
    crowd.link().close(found->second.endpoint);
    _senders.erase(found);
}

void PatternForger::finish(MatchCrowd& crowd) {
    for (auto& [key, sender] : _senders) {
        readReplies(crowd, sender);
        crowd.link().close(sender.endpoint);
    }
    _senders.clear();
}

void PatternForger::sendStep(MatchCrowd& crowd, const ForgerStep& step, Sender& sender,
                             double now) {
    readReplies(crowd, sender);
    if (step.kind == Kind::WAIT || step.kind == Kind::REPORT) {
        ++_heartbeats;
        if (sender.lastSent >= 0.0) {
            const double gap = now - sender.lastSent;
            _gaps.insert(inGapUnits(gap));
            if (sender.interval > 0.0 && keepsByLuck(gap, sender.interval)) ++_lucky;
        }
    }
    Packet& datagram = crowd.datagram();
    if (step.kind == Kind::LEAVE) {
        Message::writeLeave(datagram);
        sender.interval = 0.0;
    } else {
        const bool bRegisters = step.kind == Kind::REGISTER || step.kind == Kind::REGISTER_AT_ONCE;
        const bool bInGame = step.kind == Kind::REPORT;
        Message::writeHeartbeat(
            datagram, MatchCrowd::heartbeat(bRegisters, bInGame,
                                            step.kind == Kind::REGISTER_AT_ONCE || bInGame,
                                            step.players, step.places));
    }
    crowd.send(sender.endpoint, datagram, true);
    sender.lastSent = now;
}

// Its score's reading of the replies: what they say changes nothing it does.
void PatternForger::readReplies(MatchCrowd& crowd, Sender& sender) {
    Packet& reply = crowd.datagram();
    while (crowd.link().receive(sender.endpoint, reply)) {
        int type = -1;
        if (!Message::readReplyType(reply, type)) continue;
        double interval = 0.0;
        if (type == Message::REGISTERED && Message::readRegisteredFields(reply, interval)) {
            sender.interval = interval;
            _told.push_back(interval);
        } else if (type == Message::MATCH) {
            ++_matches;
        } else if (type == Message::ERROR_REPLY) {
            ++_refusals;
        }
    }
}

double PatternForger::guessOdds() const {
    if (_told.empty() || _gaps.empty()) return 0.0;
    long kept = 0;
    for (double interval : _told) {
        for (int intervals = 1; intervals <= 2; ++intervals) {
            const double due = intervals * interval;
            const auto near = _gaps.lower_bound(inGapUnits(due - LUCKY_WINDOW));
            if (near != _gaps.end() && *near <= inGapUnits(due + LUCKY_WINDOW)) {
                ++kept;
                break;
            }
        }
    }
    return double(kept) / double(_told.size());
}

#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Matchmaker.h"
#include "support/MatchCrowd.h"

// The matchmaker's rules as a crowd's server, on a clock of the crowd's own
// that moves on a step at a time: a case that takes minutes against the
// program plays in a moment, the same way each time.
class MatchmakerLink : public MatchLink, private MatchmakerOutput {
public:
    static constexpr double STEP = 0.01;

    explicit MatchmakerLink(const Matchmaker::Settings& settings = Matchmaker::Settings())
        : _matchmaker(settings, *this) {}

    NetAddress open(uint32_t ip) override {
        uint16_t& port = _nextPort.try_emplace(ip, uint16_t(40000)).first->second;
        const NetAddress endpoint(ip, port++);
        _open.insert(keyOf(endpoint));
        return endpoint;
    }

    // A forged source's port comes from a count of its own: no reply to it
    // is kept, and a later one of the address is another endpoint.
    void sendOnce(uint32_t ip, Packet& datagram) override {
        send(NetAddress(ip, uint16_t(1024 + _forged++ % 64512)), datagram);
    }

    void close(const NetAddress& endpoint) override {
        _open.erase(keyOf(endpoint));
        _replies.erase(keyOf(endpoint));
    }

    void send(const NetAddress& from, Packet& datagram) override {
        datagram.rewindToRead();
        datagram.address = from;
        _matchmaker.receive(datagram, _now);
    }

    bool receive(const NetAddress& at, Packet& reply) override {
        const auto waiting = _replies.find(keyOf(at));
        if (waiting == _replies.end() || waiting->second.empty()) return false;
        std::vector<uint8_t>& bytes = waiting->second.front();
        reply.rewindToWrite();
        if (!bytes.empty()) reply.doBytes(bytes.data(), int(bytes.size()));
        reply.rewindToRead();
        waiting->second.pop_front();
        return true;
    }

    long repliesCome() const override { return _repliesCome; }

    double now() const override { return _now; }

    void step() override {
        _now += STEP;
        _matchmaker.advance(_now);
    }

    void skip(double seconds) override {
        _now += seconds;
        _matchmaker.advance(_now);
    }

    // The lines the matchmaker logged, each with the time, one a line: the
    // last KEPT_LINES of them, which a flood's case would otherwise take by
    // the hundred thousand.
    std::string log() const {
        std::string text;
        if (_linesDropped > 0) text = std::to_string(_linesDropped) + " earlier lines not kept\n";
        for (const std::string& line : _lines) text += line + "\n";
        return text;
    }

private:
    static uint64_t keyOf(const NetAddress& address) {
        return uint64_t(address.getIP()) << 16 | address.getPort();
    }

    // A reply to an endpoint that nobody holds goes nowhere, as on the wire:
    // a crowd of forged sources leaves no replies behind.
    void send(const Packet& datagram, const NetAddress& to) override {
        if (_open.count(keyOf(to)) == 0) return;
        _replies[keyOf(to)].emplace_back(datagram.data(), datagram.data() + datagram.getLength());
        ++_repliesCome;
    }

    void log(const char* line) override {
        char time[32];
        std::snprintf(time, sizeof time, "%9.2f ", _now);
        if (_lines.size() == KEPT_LINES) {
            _lines.pop_front();
            ++_linesDropped;
        }
        _lines.emplace_back(time + std::string(line));
    }

    Matchmaker _matchmaker;
    double _now = 0.0;
    std::unordered_map<uint32_t, uint16_t> _nextPort;
    std::unordered_set<uint64_t> _open;
    uint32_t _forged = 0;
    long _repliesCome = 0;
    std::unordered_map<uint64_t, std::deque<std::vector<uint8_t>>> _replies;
    static constexpr size_t KEPT_LINES = 4000;
    std::deque<std::string> _lines;
    long _linesDropped = 0;
};

/*
 * Each tick sends the waves that are due, then the heartbeats that registered sources still owe. A
 * source with heartbeats keeps its endpoint open and moves from queue to queue as it sends them;
 * the last one closes it.
 */
#include "support/RegistrationWaves.h"

#include <utility>

RegistrationWaves::RegistrationWaves(Settings settings)
    : _settings(std::move(settings)), _next(_settings.start) {}

void RegistrationWaves::tick(MatchCrowd& crowd, double now) {
    while (now >= _next) {
        // A late tick catches up: with start 0 and period 280, a first tick at 600 sends three
        // waves, all registered at 600.
        _next += _settings.period;
        for (int n = 0; n < _settings.perWave; ++n) {
            registerFrom(crowd, MatchCrowd::freshAddress(_settings.networks, _sent++), now);
        }
    }
    const std::vector<double>& after = _settings.heartbeatsAfter;
    // Going up the queues lets a source send several overdue heartbeats in one tick: with gaps 10
    // and 20, a tick 25 seconds after registration sends both.
    for (size_t sent = 0; sent < _sources.size(); ++sent) {
        std::deque<Source>& due = _sources[sent];
        while (!due.empty() && now >= due.front().registered + after[sent]) {
            // Copied, since pop_front ends the queued one.
            const Source source = due.front();
            due.pop_front();
            Packet& datagram = crowd.datagram();
            MasterServerMessage::writeHeartbeat(
                datagram,
                MatchCrowd::heartbeat(false, false, _settings.bHostsAtOnce, 0, _settings.places));
            crowd.send(source.endpoint, datagram, true);
            // A closed endpoint's replies go with it.
            if (sent + 1 < _sources.size()) {
                _sources[sent + 1].push_back(source);
            } else {
                crowd.link().close(source.endpoint);
            }
        }
    }
}

void RegistrationWaves::registerFrom(MatchCrowd& crowd, uint32_t ip, double now) {
    const MasterServerMessage::Heartbeat registration =
        MatchCrowd::heartbeat(true, false, _settings.bHostsAtOnce, 0, _settings.places);
    if (_settings.heartbeatsAfter.empty()) {
        crowd.sendForged(ip, registration);
        return;
    }
    const NetAddress endpoint = crowd.link().open(ip);
    Packet& datagram = crowd.datagram();
    MasterServerMessage::writeHeartbeat(datagram, registration);
    crowd.send(endpoint, datagram, true);
    // Changes the size only the first time; front() needs a queue.
    _sources.resize(_settings.heartbeatsAfter.size());
    _sources.front().push_back({endpoint, now});
}

#include "support/RegistrationWaves.h"

#include <utility>

RegistrationWaves::RegistrationWaves(Settings settings)
    : _settings(std::move(settings)), _next(_settings.start) {}

void RegistrationWaves::tick(MatchCrowd& crowd, double now) {
    while (now >= _next) {
        _next += _settings.period;
        for (int n = 0; n < _settings.perWave; ++n) {
            registerFrom(crowd, MatchCrowd::freshAddress(_settings.networks, _sent++), now);
        }
    }
    // The sources send at the same gaps from their registrations, so the
    // oldest is due first; a closed endpoint's replies go with it.
    for (auto source = _sources.begin();
         source != _sources.end() && now >= source->registered + nextGap(*source);) {
        if (sendDue(crowd, *source, now)) {
            ++source;
            continue;
        }
        crowd.link().close(source->endpoint);
        source = _sources.erase(source);
    }
}

double RegistrationWaves::nextGap(const Source& source) const {
    return _settings.heartbeatsAfter[source.sent];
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
    _sources.push_back({endpoint, now, 0});
}

bool RegistrationWaves::sendDue(MatchCrowd& crowd, Source& source, double now) {
    const std::vector<double>& after = _settings.heartbeatsAfter;
    while (source.sent < after.size() && now >= source.registered + after[source.sent]) {
        Packet& datagram = crowd.datagram();
        MasterServerMessage::writeHeartbeat(
            datagram,
            MatchCrowd::heartbeat(false, false, _settings.bHostsAtOnce, 0, _settings.places));
        crowd.send(source.endpoint, datagram, true);
        ++source.sent;
    }
    return source.sent < after.size();
}

#include "support/RegistrationWaves.h"

#include <utility>

RegistrationWaves::RegistrationWaves(Settings settings)
    : _settings(std::move(settings)), _next(_settings.start) {}

void RegistrationWaves::tick(MatchCrowd& crowd, double now) {
    if (now < _next) return;
    _next += _settings.period;
    const MasterServerMessage::Heartbeat registration =
        MatchCrowd::heartbeat(true, false, _settings.bHostsAtOnce, 0, _settings.places);
    for (int n = 0; n < _settings.perWave; ++n) {
        crowd.sendForged(MatchCrowd::freshAddress(_settings.networks, _sent++), registration);
    }
}

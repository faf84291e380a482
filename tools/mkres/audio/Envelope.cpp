/*
 * Works out the level from the time alone, keeping no state between calls.
 */
#include "Envelope.h"

#include <algorithm>
#include <cmath>

namespace mkaudio {

namespace {

double levelWhileHeld(const Envelope& e, double t) {
    if (t < e.attack) return t / e.attack;
    const double intoDecay = t - e.attack;
    if (intoDecay < e.decay) return 1.0 - (1.0 - e.sustain) * (intoDecay / e.decay);
    return e.sustain;
}

}  // namespace

double Envelope::at(double t, double held) const {
    if (t < 0.0) return 0.0;
    if (t < held) return levelWhileHeld(*this, t);
    const double intoRelease = t - held;
    if (intoRelease >= release) return 0.0;
    // The fade starts from the level reached at release: with a 0.005 s attack, a note held 0.0025
    // s falls from 0.5.
    return levelWhileHeld(*this, held) * (1.0 - intoRelease / release);
}

double decayCurve(double t, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / std::max(tau, 1e-6));
}

}  // namespace mkaudio

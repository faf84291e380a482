#pragma once

namespace mkaudio {

// An attack-decay-sustain-release envelope over a note held for a given
// time; times in seconds, levels 0 to 1. The attack starts from 0 and the
// release ends at 0, so every note starts and stops without a click.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.05;

    // The level at time t after the note starts, held for 'held' seconds.
    double at(double t, double held) const;
    // How long the note sounds in all, release included.
    double length(double held) const { return held + release; }
};

// An exponential fall from 1 with the time constant tau, for percussive
// sounds.
double decayCurve(double t, double tau);

}  // namespace mkaudio

// Shots, zaps, missiles and the charge of the yolk gun.
#include <algorithm>
#include <cmath>

#include "Filter.h"
#include "Noise.h"
#include "SoundRecipes.h"
#include "Voices.h"

namespace mkaudio::recipes {

namespace {

int64_t frameAt(double seconds) {
    return std::lround(seconds * kRate);
}

}  // namespace

Signal pew() {
    Signal s = Signal::ofSeconds(0.18);
    voice::glide(s, 0, 0.16, 1500.0, 330.0, Wave::Square, Envelope{0.002, 0.04, 0.6, 0.09}, 0.5f);
    voice::glide(s, 0, 0.1, 3000.0, 700.0, Wave::Sine, Envelope{0.001, 0.03, 0.3, 0.06}, 0.3f);
    return s;
}

Signal gatling() {
    // One round of a fast gun: a crack and a short low thud.
    Signal s = Signal::ofSeconds(0.12);
    voice::noiseBand(s, 0, 0.06, FilterMode::BandPass, 2200.0, 900.0, 1.0,
                     Envelope{0.0005, 0.01, 0.3, 0.045}, 1.0f, 101);
    voice::glide(s, 0, 0.08, 520.0, 150.0, Wave::Square, Envelope{0.001, 0.02, 0.4, 0.05}, 0.35f);
    return s;
}

Signal greenShot() {
    // A rising "bwip".
    Signal s = Signal::ofSeconds(0.24);
    voice::glide(s, 0, 0.2, 320.0, 1500.0, Wave::Saw, Envelope{0.003, 0.05, 0.6, 0.1}, 0.4f);
    voice::glide(s, 0, 0.2, 640.0, 3000.0, Wave::Sine, Envelope{0.003, 0.05, 0.5, 0.1}, 0.3f);
    return s;
}

Signal laserShot() {
    // A falling saw through a ringing filter, with a metallic edge.
    Signal s = Signal::ofSeconds(0.38);
    Oscillator saw(Wave::Saw), ring(Wave::Sine);
    Filter filter(FilterMode::LowPass, 3000.0, 3.0);
    voice::render(s, 0, 0.36, [&](double t, double u) {
        const double hz = 2400.0 * std::pow(0.15, u);
        filter.setCutoff(hz * 2.5);
        const double value = filter.process(saw.next(hz)) * (0.7 + 0.3 * ring.next(hz * 1.41));
        return float(0.6 * std::min(1.0, t / 0.002) * std::pow(1.0 - u, 1.5) * value);
    });
    return s;
}

Signal sword() {
    // A blade drawn: a bright ringing "shing" with a noisy edge.
    Signal s = Signal::ofSeconds(0.5);
    voice::noiseBand(s, 0, 0.25, FilterMode::BandPass, 4500.0, 7000.0, 5.0,
                     Envelope{0.01, 0.05, 0.5, 0.18}, 0.9f, 111);
    const double partials[] = {2150.0, 3420.0, 5230.0};
    for (int i = 0; i < 3; ++i)
        voice::tone(s, frameAt(0.01), 0.05, partials[i], Wave::Sine,
                    Envelope{0.004, 0.1, 0.4, 0.35}, 0.25f / float(i + 1));
    return s;
}

Signal robot() {
    // A small machine chattering: stepped square tones with a ring modulator.
    Signal s = Signal::ofSeconds(0.5);
    Noise pickOf(113);
    const double scale[] = {440.0, 523.0, 659.0, 784.0, 880.0, 1047.0};
    for (int i = 0; i < 7; ++i) {
        const double hz = scale[pickOf.pick(6)];
        Oscillator carrier(Wave::Square), ring(Wave::Sine);
        voice::render(s, frameAt(0.01 + i * 0.065), 0.055, [&](double t, double u) {
            const double level = std::min(1.0, t / 0.003) * std::min(1.0, (1.0 - u) * 6.0);
            return float(0.45 * level * carrier.next(hz, 0.3) * (0.6 + 0.4 * ring.next(hz * 0.5)));
        });
    }
    return s;
}

Signal powerUp() {
    // Climbing notes under a rising filter, ending on a shimmer.
    Signal s = Signal::ofSeconds(0.8);
    const double notes[] = {60, 64, 67, 72, 76, 79, 84};
    for (int i = 0; i < 7; ++i)
        voice::lead(s, frameAt(0.05 * i), i == 6 ? 0.3 : 0.045, voice::midiHz(notes[i]), 0.4f,
                    Wave::Square, 0.25);
    voice::glide(s, 0, 0.4, 200.0, 1600.0, Wave::Saw, Envelope{0.01, 0.1, 0.6, 0.2}, 0.15f);
    voice::bell(s, frameAt(0.3), 0.48, voice::midiHz(96), 0.2f, 2.0);
    return s;
}

Signal zap(int variant) {
    // Electric zaps: a fast frequency-modulated sweep with a buzz.
    Signal s = Signal::ofSeconds(0.32);
    const double from = variant == 2 ? 1800.0 : 500.0;
    const double to = variant == 2 ? 180.0 : 2200.0;
    const double buzz = variant == 2 ? 60.0 : 45.0;
    Oscillator tone(Wave::Square), modulator(Wave::Sine);
    voice::render(s, 0, 0.3, [&](double t, double u) {
        const double hz = from * std::pow(to / from, u) * (1.0 + 0.3 * modulator.next(buzz));
        const double level = std::min(1.0, t / 0.002) * std::pow(1.0 - u, 1.2);
        return float(0.45 * level * tone.next(hz, 0.35));
    });
    voice::noiseBand(s, 0, 0.1, FilterMode::HighPass, 3000.0, 3000.0, 0.7,
                     Envelope{0.001, 0.02, 0.3, 0.07}, 0.3f, uint32_t(120 + variant));
    return s;
}

Signal bugleZap() {
    // A brassy blast turned into a zap.
    Signal s = Signal::ofSeconds(0.5);
    voice::brass(s, 0, 0.14, 523.0, 0.7f);
    voice::brass(s, 0, 0.14, 784.0, 0.4f);
    voice::glide(s, frameAt(0.08), 0.38, 2500.0, 300.0, Wave::Saw, Envelope{0.003, 0.06, 0.5, 0.25},
                 0.35f);
    return s;
}

Signal zigzagZap() {
    // A zap whose pitch jumps up and down as the shot zigzags.
    Signal s = Signal::ofSeconds(0.42);
    Oscillator tone(Wave::Square), zig(Wave::Triangle);
    voice::render(s, 0, 0.4, [&](double t, double u) {
        const double hz = 1100.0 * std::pow(2.0, 0.8 * zig.next(16.0)) * (1.0 - 0.3 * u);
        const double level = std::min(1.0, t / 0.003) * (1.0 - u);
        return float(0.45 * level * tone.next(hz, 0.3));
    });
    return s;
}

Signal missileLaunch() {
    // Ignition thump, then the motor's roar rising as the missile leaves.
    Signal s = Signal::ofSeconds(1.1);
    voice::glide(s, 0, 0.2, 130.0, 50.0, Wave::Sine, Envelope{0.002, 0.05, 0.5, 0.14}, 0.8f);
    voice::noiseBand(s, 0, 1.08, FilterMode::BandPass, 300.0, 2600.0, 0.9,
                     Envelope{0.08, 0.2, 0.7, 0.75}, 1.0f, 131);
    voice::noiseBand(s, 0, 0.9, FilterMode::LowPass, 250.0, 120.0, 0.8,
                     Envelope{0.02, 0.2, 0.6, 0.6}, 0.6f, 132);
    return s;
}

Signal rocketFlight() {
    // A rocket passing: rumble with a whine that climbs and fades.
    Signal s = Signal::ofSeconds(1.4);
    voice::noiseBand(s, 0, 1.38, FilterMode::LowPass, 800.0, 2400.0, 1.0,
                     Envelope{0.15, 0.3, 0.6, 0.9}, 1.0f, 141);
    voice::glide(s, 0, 1.3, 300.0, 700.0, Wave::Saw, Envelope{0.2, 0.3, 0.5, 0.8}, 0.12f);
    return s;
}

Signal superMine() {
    // A mine arming: a heavy electronic drop with a wobble and a spark.
    Signal s = Signal::ofSeconds(1.0);
    Oscillator tone(Wave::Sine), wobble(Wave::Sine), edge(Wave::Square);
    voice::render(s, 0, 0.95, [&](double t, double u) {
        const double hz = 240.0 * std::pow(0.22, u) * (1.0 + 0.12 * wobble.next(14.0));
        const double level = std::min(1.0, t / 0.003) * std::pow(1.0 - u, 1.3);
        return float(level * (0.8 * tone.next(hz) + 0.15 * edge.next(hz * 2.0)));
    });
    voice::kick(s, 0, 0.7f, 200.0, 45.0);
    voice::bell(s, frameAt(0.02), 0.4, 1800.0, 0.2f, 2.7);
    return s;
}

Signal yolkBeamCharge() {
    // Charging up for a second: a rising, resonant buzz that pulses ever faster.
    Signal s = Signal::ofSeconds(1.05);
    Oscillator saw(Wave::Saw);
    Filter filter(FilterMode::LowPass, 300.0, 4.0);
    double pulsePhase = 0.0;
    voice::render(s, 0, 1.03, [&](double t, double u) {
        const double hz = 90.0 * std::pow(8.0, u);
        filter.setCutoff(hz * 3.0 + 400.0 * u);
        pulsePhase += (4.0 + 26.0 * u * u) / kRate;
        const double pulse = 0.6 + 0.4 * std::sin(2.0 * M_PI * pulsePhase);
        const double level = std::min(1.0, t / 0.05) * std::min(1.0, (1.0 - u) * 30.0);
        return float(0.6 * level * pulse * filter.process(saw.next(hz)));
    });
    return s;
}

}  // namespace mkaudio::recipes

// Impacts and bursts: eggs, rocks, ricochets, explosions, pops and cracks.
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

// A short bright tick, the grain of cracks and crackles.
void tick(Signal& out, int64_t at, double centre, float gain, uint32_t seed) {
    voice::noiseBand(out, at, 0.012, FilterMode::BandPass, centre, centre * 0.8, 1.5,
                     Envelope{0.0003, 0.002, 0.3, 0.009}, gain, seed);
}

}  // namespace

Signal pop() {
    Signal s = Signal::ofSeconds(0.1);
    voice::glide(s, 0, 0.07, 450.0, 1500.0, Wave::Sine, Envelope{0.002, 0.02, 0.5, 0.04}, 0.8f);
    tick(s, 0, 2500.0, 0.5f, 3);
    return s;
}

Signal splat(double seconds, double pitch, uint32_t seed) {
    // A wet slap: a dark noise burst closing fast, a falling squelch and a
    // few drops after it.
    Signal s = Signal::ofSeconds(seconds);
    voice::noiseBand(s, 0, seconds * 0.6, FilterMode::LowPass, 4500.0 * pitch, 250.0 * pitch, 1.2,
                     Envelope{0.002, 0.06, 0.3, seconds * 0.4}, 1.0f, seed);
    voice::glide(s, 0, seconds * 0.5, 190.0 * pitch, 55.0 * pitch, Wave::Sine,
                 Envelope{0.003, 0.05, 0.5, seconds * 0.3}, 0.4f);
    Noise drops(seed + 1);
    for (int i = 0; i < 4; ++i) {
        const double at = drops.range(0.12, 0.8) * seconds;
        const double hz = drops.range(500.0, 1100.0) * pitch;
        voice::glide(s, frameAt(at), 0.04, hz, hz * 1.8, Wave::Sine,
                     Envelope{0.002, 0.01, 0.6, 0.025}, 0.35f);
    }
    return s;
}

Signal glassSqueak() {
    // A wet finger dragged over glass: a whistle that sticks and slips.
    Signal s = Signal::ofSeconds(0.55);
    Oscillator tone(Wave::Triangle);
    Oscillator stick(Wave::Sine);
    Noise wander(5);
    double drift = 0.0;
    voice::render(s, frameAt(0.01), 0.52, [&](double, double u) {
        drift += 0.001 * (wander.next() - drift);
        const double hz = 1650.0 * (1.0 + 0.25 * u + 0.5 * drift);
        const double grip = 0.55 + 0.45 * stick.next(24.0 + 10.0 * u);
        const double level = std::min(1.0, u * 12.0) * std::min(1.0, (1.0 - u) * 6.0);
        return float(0.7 * level * grip * tone.next(hz));
    });
    return s;
}

Signal crack(int variant, int clicks, double brightness) {
    // Shell breaking: sharp ticks in a quick, uneven run over a soft crunch.
    Noise pickOf(uint32_t(variant * 613 + 29));
    Signal s = Signal::ofSeconds(0.08 + clicks * 0.05);
    double at = 0.005;
    for (int i = 0; i < clicks; ++i) {
        tick(s, frameAt(at), pickOf.range(2500.0, 5500.0) * brightness,
             float(pickOf.range(0.5, 1.0)), uint32_t(variant * 37 + i));
        at += pickOf.range(0.012, 0.05);
    }
    voice::noiseBand(s, 0, at, FilterMode::BandPass, 1800.0 * brightness, 900.0 * brightness, 0.8,
                     Envelope{0.005, 0.05, 0.4, at * 0.5}, 0.25f, uint32_t(variant + 500));
    return s;
}

Signal bubble() {
    // Yolk bubbling: several blips whose pitch rises as each bubble closes.
    Signal s = Signal::ofSeconds(0.65);
    Noise pickOf(47);
    for (int i = 0; i < 6; ++i) {
        const double at = 0.02 + i * 0.09 + pickOf.range(0.0, 0.03);
        const double hz = pickOf.range(280.0, 520.0);
        voice::glide(s, frameAt(at), 0.06, hz, hz * 2.6, Wave::Sine,
                     Envelope{0.003, 0.02, 0.7, 0.03}, float(pickOf.range(0.5, 0.9)));
    }
    return s;
}

Signal eggDrop() {
    // A falling whistle.
    Signal s = Signal::ofSeconds(0.62);
    Oscillator tone(Wave::Sine);
    Oscillator vibrato(Wave::Sine);
    voice::render(s, frameAt(0.01), 0.6, [&](double, double u) {
        const double hz = 1500.0 * std::pow(0.28, u) * (1.0 + 0.01 * vibrato.next(7.0));
        const double level = std::min(1.0, u * 15.0) * std::min(1.0, (1.0 - u) * 8.0);
        return float(0.8 * level * tone.next(hz));
    });
    return s;
}

Signal ricochet(int variant) {
    // "Pyeow": a hard tick and a bright tone that falls as the shot flies off.
    Noise pickOf(uint32_t(variant * 211 + 3));
    const double seconds = pickOf.range(0.32, 0.45);
    const double top = pickOf.range(2600.0, 3800.0);
    Signal s = Signal::ofSeconds(seconds + 0.02);
    tick(s, 0, 4000.0, 0.8f, uint32_t(variant));
    voice::glide(s, frameAt(0.005), seconds, top, top * pickOf.range(0.3, 0.5), Wave::Triangle,
                 Envelope{0.004, 0.05, 0.6, seconds * 0.6}, 0.6f);
    voice::glide(s, frameAt(0.005), seconds, top * 1.51, top * 0.6, Wave::Sine,
                 Envelope{0.004, 0.04, 0.3, seconds * 0.5}, 0.2f);
    return s;
}

Signal rock(int variant) {
    // Stone on stone: a dull thump with gravel.
    Noise pickOf(uint32_t(variant * 151 + 11));
    Signal s = Signal::ofSeconds(0.35);
    const double body = pickOf.range(70.0, 110.0);
    voice::glide(s, 0, 0.2, body * 1.6, body, Wave::Sine, Envelope{0.002, 0.04, 0.4, 0.15}, 0.9f);
    voice::noiseBand(s, 0, 0.18, FilterMode::LowPass, 2200.0, 500.0, 0.9,
                     Envelope{0.001, 0.03, 0.3, 0.12}, 0.8f, uint32_t(variant + 3));
    for (int i = 0; i < 5; ++i)
        tick(s, frameAt(pickOf.range(0.005, 0.16)), pickOf.range(1200.0, 2600.0),
             float(pickOf.range(0.15, 0.4)), uint32_t(variant * 19 + i));
    return s;
}

Signal explosion(double seconds, double weight, int blasts, uint32_t seed) {
    // Each blast: a noise burst that darkens as it dies, a falling boom under
    // it and a tail of crackles. Heavier blasts are darker and longer.
    Signal s = Signal::ofSeconds(seconds);
    Noise pickOf(seed);
    for (int b = 0; b < blasts; ++b) {
        const double at = b == 0 ? 0.0 : pickOf.range(0.2, 0.5) * seconds * b / blasts;
        const double left = seconds - at;
        const float gain = b == 0 ? 1.0f : float(pickOf.range(0.5, 0.8));
        voice::noiseBand(s, frameAt(at), left, FilterMode::LowPass, 5000.0 / weight, 160.0 / weight,
                         0.8, Envelope{0.002, 0.12 * weight, 0.35, left * 0.75}, gain * 1.4f,
                         seed + b);
        voice::glide(s, frameAt(at), left * 0.5, 110.0 / weight, 38.0, Wave::Sine,
                     Envelope{0.003, 0.08, 0.4, left * 0.35}, gain * 0.4f);
        const int crackles = int(12 * weight);
        for (int i = 0; i < crackles; ++i) {
            const double when = at + pickOf.range(0.05, 0.75) * left;
            tick(s, frameAt(when), pickOf.range(900.0, 3000.0),
                 float(gain * pickOf.range(0.1, 0.35) * (1.0 - (when - at) / left)),
                 seed * 41 + uint32_t(b * 100 + i));
        }
    }
    return s;
}

Signal balloonPop() {
    Signal s = Signal::ofSeconds(0.25);
    voice::noiseBand(s, 0, 0.08, FilterMode::HighPass, 900.0, 600.0, 0.7,
                     Envelope{0.0005, 0.01, 0.2, 0.06}, 1.0f, 61);
    voice::glide(s, 0, 0.12, 160.0, 70.0, Wave::Sine, Envelope{0.001, 0.03, 0.3, 0.08}, 0.6f);
    return s;
}

Signal balloonDeflate() {
    // Air rushing out of a rubber neck: a buzzing squeal that wavers and sinks.
    Signal s = Signal::ofSeconds(1.5);
    Oscillator reed(Wave::Saw);
    Noise wander(67), hiss(68);
    Filter body(FilterMode::BandPass, 1200.0, 2.0);
    Filter air(FilterMode::HighPass, 2500.0, 0.7);
    double drift = 0.0;
    voice::render(s, frameAt(0.01), 1.47, [&](double, double u) {
        drift += 0.003 * (wander.next() - drift);
        const double hz = (320.0 + 160.0 * std::sin(M_PI * u) - 150.0 * u) * (1.0 + 1.5 * drift);
        const double level = std::min(1.0, u * 20.0) * std::min(1.0, (1.0 - u) * 4.0);
        const double squeal = body.process(reed.next(hz)) * 1.5;
        return float(level * (0.6 * squeal + 0.25 * air.process(hiss.next())));
    });
    return s;
}

Signal tubePop() {
    // A cork leaving a tube: a hollow rising "plop" and a puff.
    Signal s = Signal::ofSeconds(0.22);
    voice::glide(s, 0, 0.12, 280.0, 720.0, Wave::Sine, Envelope{0.002, 0.03, 0.5, 0.07}, 0.9f);
    voice::noiseBand(s, 0, 0.06, FilterMode::BandPass, 1800.0, 900.0, 1.0,
                     Envelope{0.0005, 0.01, 0.3, 0.04}, 0.5f, 71);
    return s;
}

Signal bonk() {
    // A cartoon knock on a hard head: a hollow tone that drops fast.
    Signal s = Signal::ofSeconds(0.32);
    voice::glide(s, 0, 0.3, 820.0, 300.0, Wave::Sine, Envelope{0.001, 0.05, 0.35, 0.2}, 0.9f);
    voice::glide(s, 0, 0.15, 1650.0, 620.0, Wave::Triangle, Envelope{0.001, 0.03, 0.2, 0.1}, 0.3f);
    tick(s, 0, 1500.0, 0.5f, 73);
    return s;
}

Signal loseClothing() {
    // Cloth tearing: a gritty rip, then the piece flapping away.
    Signal s = Signal::ofSeconds(0.6);
    Noise grain(79);
    Filter band(FilterMode::BandPass, 2200.0, 1.3);
    voice::render(s, 0, 0.3, [&](double t, double u) {
        const double burst = grain.uniform() < 0.25 ? 1.0 : 0.3;
        const double level = std::min(1.0, t / 0.005) * (1.0 - u);
        band.setCutoff(1800.0 + 1600.0 * u);
        return float(0.9 * level * burst * band.process(grain.next()));
    });
    voice::noiseBand(s, frameAt(0.25), 0.33, FilterMode::BandPass, 600.0, 1500.0, 1.0,
                     Envelope{0.06, 0.1, 0.5, 0.15}, 0.45f, 81);
    return s;
}

}  // namespace mkaudio::recipes

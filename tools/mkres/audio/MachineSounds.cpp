// Beams, engines and other sounds of machines and motion. The looping ones
// keep their tones at whole-numbered frequencies, so each period holds whole
// cycles and the blend at the loop point stays in step.
#include <algorithm>
#include <cmath>

#include "Filter.h"
#include "Noise.h"
#include "SoundRecipes.h"
#include "Voices.h"

namespace mkaudio::recipes {

namespace {

Signal loopSignal(double seconds) {
    return Signal(size_t(std::lround(seconds * kRate)) + kLoopCrossfade, false);
}

double loopLength(const Signal& s) {
    return double(s.size()) / kRate;
}

// Swells in over the first tenth and out over the last quarter.
double swell(double u) {
    return std::min(1.0, u * 10.0) * std::min(1.0, (1.0 - u) * 4.0);
}

}  // namespace

Signal crackle(bool hit) {
    // Lightning: a mains-like buzz torn up by random discharges; striking a
    // target adds a denser, brighter sizzle.
    Signal s = loopSignal(kLoopSeconds);
    Noise noise(hit ? 151 : 152), sparks(hit ? 153 : 154);
    Oscillator buzz(Wave::Saw);
    Filter bright(FilterMode::HighPass, hit ? 2500.0 : 1500.0, 0.7);
    Filter body(FilterMode::BandPass, 900.0, 1.0);
    const double rate = hit ? 90.0 : 45.0;
    double discharge = 0.0;
    voice::render(s, 0, loopLength(s), [&](double, double) {
        if (sparks.uniform() < rate / kRate) discharge = sparks.range(0.5, 1.0);
        discharge *= 0.9985;
        const double crack = bright.process(noise.next()) * (0.2 + discharge);
        const double hum = body.process(buzz.next(hit ? 120.0 : 100.0)) * (0.35 + 0.65 * discharge);
        return float(0.6 * crack + 0.5 * hum);
    });
    return s;
}

Signal plasma(bool hit) {
    // Plasma: a smooth, thick hum with a slowly breathing filter; on a hit a
    // sizzle pulses over it.
    Signal s = loopSignal(kLoopSeconds);
    Oscillator a(Wave::Saw), b(Wave::Saw, 0.4), lfo(Wave::Sine), pulse(Wave::Sine);
    Filter filter(FilterMode::LowPass, 900.0, 2.0);
    Filter sizzle(FilterMode::BandPass, 3500.0, 1.5);
    Noise noise(hit ? 161 : 162);
    voice::render(s, 0, loopLength(s), [&](double, double) {
        filter.setCutoff(700.0 + 400.0 * lfo.next(4.0));
        const double hum = filter.process(float(a.next(120.0) + b.next(121.0)));
        double value = 0.6 * hum;
        if (hit) value += 0.45 * sizzle.process(noise.next()) * (0.6 + 0.4 * pulse.next(8.0));
        return float(value);
    });
    return s;
}

Signal beam(double hz, double wobbleHz, double brightness, uint32_t seed) {
    // A continuous ray: stacked saw and square with a wobbling filter and a
    // faint hiss.
    Signal s = loopSignal(kLoopSeconds);
    Oscillator saw(Wave::Saw), square(Wave::Square, 0.25), octave(Wave::Saw, 0.5);
    Oscillator wobble(Wave::Sine);
    Filter filter(FilterMode::LowPass, 1000.0, 2.5);
    Filter hissFilter(FilterMode::HighPass, 5000.0, 0.7);
    Noise hiss(seed);
    voice::render(s, 0, loopLength(s), [&](double, double) {
        const double w = wobble.next(wobbleHz);
        filter.setCutoff(hz * (3.0 + 6.0 * brightness) * (1.0 + 0.6 * w));
        const double tone =
            saw.next(hz) + 0.6 * square.next(hz * 2.0) + 0.3 * octave.next(hz * 3.0);
        return float(0.4 * filter.process(float(tone)) + 0.06 * hissFilter.process(hiss.next()));
    });
    return s;
}

Signal ufoEngine() {
    // The saucer's hum: a warbling whistle over a low throb.
    Signal s = loopSignal(2.0);
    Oscillator whistle(Wave::Sine), vibrato(Wave::Sine), drift(Wave::Sine), throb(Wave::Triangle);
    Oscillator amp(Wave::Sine);
    voice::render(s, 0, loopLength(s), [&](double, double) {
        const double hz = 420.0 + 70.0 * vibrato.next(8.0) + 40.0 * drift.next(1.0);
        return float(0.5 * whistle.next(hz) +
                     0.35 * throb.next(60.0) * (0.7 + 0.3 * amp.next(4.0)));
    });
    return s;
}

Signal saucerPass() {
    // A flying saucer swooping by: the warble falls in pitch as it passes.
    Signal s = Signal::ofSeconds(1.98);
    Oscillator whistle(Wave::Sine), vibrato(Wave::Sine), throb(Wave::Triangle);
    voice::render(s, 0, 1.98, [&](double, double u) {
        const double doppler = 1.25 - 0.45 / (1.0 + std::exp(-10.0 * (u - 0.5)));
        const double hz = (520.0 + 90.0 * vibrato.next(9.0)) * doppler;
        const double value = 0.55 * whistle.next(hz) + 0.25 * throb.next(70.0 * doppler);
        return float(std::sin(M_PI * u) * value);
    });
    return s;
}

Signal hyperspaceStart() {
    // The engine winding up to jump: a roar and a whine climbing together.
    Signal s = Signal::ofSeconds(1.98);
    voice::noiseBand(s, 0, 1.98, FilterMode::LowPass, 200.0, 4500.0, 1.3,
                     Envelope{0.6, 0.5, 0.9, 0.5}, 0.9f, 171);
    voice::glide(s, 0, 1.98, 55.0, 220.0, Wave::Saw, Envelope{0.4, 0.5, 0.9, 0.45}, 0.35f);
    voice::glide(s, 0, 1.98, 700.0, 3200.0, Wave::Sine, Envelope{0.8, 0.4, 0.9, 0.45}, 0.2f);
    return s;
}

Signal hyperspaceStop() {
    // The engine winding down: the whine falls and the roar dies away.
    Signal s = Signal::ofSeconds(1.6);
    voice::noiseBand(s, 0, 1.58, FilterMode::LowPass, 4000.0, 150.0, 1.2,
                     Envelope{0.01, 0.3, 0.6, 1.2}, 0.9f, 172);
    voice::glide(s, 0, 1.58, 3000.0, 200.0, Wave::Sine, Envelope{0.01, 0.3, 0.6, 1.2}, 0.3f);
    voice::glide(s, 0, 1.2, 220.0, 45.0, Wave::Saw, Envelope{0.01, 0.3, 0.6, 0.8}, 0.3f);
    return s;
}

Signal overheat() {
    // A gun boiling over: a hiss of steam and a sagging tone.
    Signal s = Signal::ofSeconds(1.25);
    voice::noiseBand(s, 0, 1.2, FilterMode::HighPass, 2500.0, 4500.0, 0.8,
                     Envelope{0.05, 0.3, 0.6, 0.8}, 0.8f, 181);
    voice::glide(s, 0, 0.9, 900.0, 180.0, Wave::Square, Envelope{0.005, 0.2, 0.6, 0.5}, 0.25f);
    return s;
}

Signal skid() {
    // Tyres screeching: a squeal that shudders, over road noise.
    Signal s = Signal::ofSeconds(1.2);
    Oscillator squeal(Wave::Saw), shudder(Wave::Sine);
    Filter scream(FilterMode::BandPass, 1800.0, 6.0);
    Filter road(FilterMode::BandPass, 700.0, 0.8);
    Noise noise(191);
    voice::render(s, 0, 1.18, [&](double, double u) {
        const double hz = 950.0 * (1.0 - 0.2 * u) * (1.0 + 0.03 * shudder.next(21.0));
        const double value =
            0.7 * scream.process(squeal.next(hz)) + 0.35 * road.process(noise.next());
        return float(swell(u) * value);
    });
    return s;
}

Signal needleScratch() {
    // A record needle dragged across the grooves: noise pulled up and down.
    Signal s = Signal::ofSeconds(0.55);
    Filter band(FilterMode::BandPass, 800.0, 3.0);
    Noise noise(193);
    Oscillator zip(Wave::Triangle);
    voice::render(s, 0, 0.53, [&](double t, double u) {
        const double sweep = u < 0.4 ? u / 0.4 : 1.0 - (u - 0.4) / 0.6;
        band.setCutoff(500.0 + 3000.0 * sweep);
        const double level = std::min(1.0, t / 0.005) * (u < 0.8 ? 1.0 : (1.0 - u) / 0.2);
        return float(level *
                     (1.2 * band.process(noise.next()) + 0.2 * zip.next(150.0 + 600.0 * sweep)));
    });
    return s;
}

Signal cometWhoosh() {
    // A comet going past: rushing air whose pitch rises as it nears and falls
    // as it leaves.
    Signal s = Signal::ofSeconds(1.8);
    Filter band(FilterMode::BandPass, 400.0, 2.0);
    Filter low(FilterMode::LowPass, 300.0, 0.7);
    Noise noise(197), rumble(198);
    voice::render(s, 0, 1.78, [&](double, double u) {
        const double near = std::exp(-std::pow((u - 0.45) / 0.18, 2.0));
        band.setCutoff(350.0 + 2800.0 * near);
        const double level = near * std::min(1.0, (1.0 - u) * 5.0);
        return float(level * (band.process(noise.next()) * 1.4 + 0.5 * low.process(rumble.next())));
    });
    return s;
}

}  // namespace mkaudio::recipes

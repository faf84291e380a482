/*
 * Synthesises single notes and drum hits and adds them into a signal from a chosen frame, so
 * overlapping voices mix. A voice sets up its own oscillators, noise and filters, wraps them in a
 * function of time and hands that to render, directly or through another voice. Render calls the
 * function once per frame in rising order, which matters because generators and filters carry
 * state from sample to sample. Loudness follows an Envelope for notes with a held part, and a
 * decay shaped by edges for struck or plucked ones. Nothing is kept between calls.
 */
#include "Voices.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Filter.h"
#include "Noise.h"

namespace mkaudio::voice {

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

// A 2 ms rise and a fall over the last 10 ms of a voice that has no envelope
// of its own ending at zero.
double edges(double t, double seconds) {
    const double rise = std::min(1.0, t / 0.002);
    // Five milliseconds before the end this gives 0.5. The clamp holds it at 0 past the end, where
    // a negative factor would turn the wave over and let it grow again.
    const double fall = std::clamp((seconds - t) / 0.01, 0.0, 1.0);
    return rise * fall;
}

// A steady sine made by turning a unit vector a fixed angle each sample:
// far cheaper than a sine call per sample, for the many partials of bells.
class Rotor {
public:
    // The phase is in cycles, so 0.25 starts at the crest. The step angle is worked out just once,
    // so the frequency cannot change later; vibrato and glides need an Oscillator.
    Rotor(double hz, double phase = 0.0)
        : _c(std::cos(kTwoPi * phase)),
          _s(std::sin(kTwoPi * phase)),
          _dc(std::cos(kTwoPi * hz / kRate)),
          _ds(std::sin(kTwoPi * hz / kRate)) {}

    double next() {
        const double out = _s;
        // Both new coordinates must come from the old pair, so the new cosine waits in c until the
        // sine is updated. Overwriting _c first would no longer be a pure rotation, and the tone
        // would change in loudness.
        const double c = _c * _dc - _s * _ds;
        _s = _s * _dc + _c * _ds;
        _c = c;
        return out;
    }

private:
    double _c, _s, _dc, _ds;
};

// An exponential fall from 1 by a constant factor per sample: the same
// curve as decayCurve without an exponential per sample.
class Decay {
public:
    // After tau seconds' worth of calls the level is 1/e, about 0.37. The floor avoids a division
    // by zero. The curve advances per call and knows no time, so next must be called exactly once
    // per frame.
    explicit Decay(double tau) : _factor(std::exp(-1.0 / (std::max(tau, 1e-6) * kRate))) {}

    double next() {
        const double out = _level;
        _level *= _factor;
        return out;
    }

private:
    double _factor;
    double _level = 1.0;
};

// The frequency at progress u of an exponential glide.
double glideHz(double hz0, double hz1, double u) {
    // Equal times give equal ratios: halfway from 400 to 1600 Hz is 800 Hz, not 1000. Both ends
    // must be above zero.
    return hz0 * std::pow(hz1 / hz0, u);
}

}  // namespace

void render(Signal& out, int64_t at, double seconds,
            const std::function<float(double t, double progress)>& sample) {
    const int64_t frames = std::lround(seconds * kRate);
    if (frames <= 0) return;
    for (int64_t i = 0; i < frames; ++i) {
        // Time is derived from the frame number instead of being summed, so rounding errors do not
        // build up. Progress stops just short of 1: four frames give 0, 0.25, 0.5 and 0.75.
        const double t = double(i) / kRate;
        out.add(at + i, sample(t, double(i) / double(frames)));
    }
}

double midiHz(double note) {
    // Twelve semitones double the frequency, so 81 gives 880 Hz and 60 about 261.6 Hz.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void tone(Signal& out, int64_t at, double held, double hz, Wave wave, const Envelope& env,
          float gain, double vibratoHz, double vibratoDepth) {
    Oscillator osc(wave);
    Oscillator lfo(Wave::Sine);
    const double onset = held * 0.25;
    render(out, at, env.length(held), [&](double t, double) {
        // The vibrato takes 0.2 s to reach full depth: a note held for 0.8 s is steady until 0.2 s
        // and bends fully from 0.4 s. A depth of 1 swings the frequency by a factor of about 1.06
        // each way.
        const double depth = vibratoDepth * std::clamp((t - onset) / 0.2, 0.0, 1.0);
        const double bend = std::pow(2.0, depth * lfo.next(vibratoHz) / 12.0);
        return float(gain * env.at(t, held) * osc.next(hz * bend));
    });
}

void glide(Signal& out, int64_t at, double seconds, double hz0, double hz1, Wave wave,
           const Envelope& env, float gain) {
    Oscillator osc(wave);
    // Here seconds is the whole length, unlike held in tone, so the release is taken off to find
    // when it must begin: 0.2 s with a release of 0.1 s leaves 0.1 s held.
    const double held = std::max(0.0, seconds - env.release);
    render(out, at, seconds, [&](double t, double u) {
        return float(gain * env.at(t, held) * osc.next(glideHz(hz0, hz1, u)));
    });
}

void noiseBand(Signal& out, int64_t at, double seconds, FilterMode mode, double cut0, double cut1,
               double q, const Envelope& env, float gain, uint32_t seed) {
    Noise noise(seed);
    Filter filter(mode, cut0, q);
    const double held = std::max(0.0, seconds - env.release);
    render(out, at, seconds, [&](double t, double u) {
        // The cutoff moves before each sample is filtered, which keeps the sweep free of steps.
        // Equal ends hold it still.
        filter.setCutoff(glideHz(cut0, cut1, u));
        return float(gain * env.at(t, held) * filter.process(noise.next()));
    });
}

void kick(Signal& out, int64_t at, float gain, double punchHz, double bodyHz) {
    Oscillator osc(Wave::Sine);
    const double seconds = 0.45;
    render(out, at, seconds, [&](double t, double) {
        // The fast drop in pitch makes the punch: with the default values it starts at 150 Hz,
        // passes about 86 Hz after 30 ms and settles towards 48 Hz.
        const double hz = bodyHz + (punchHz - bodyHz) * std::exp(-t / 0.03);
        return float(gain * edges(t, seconds) * decayCurve(t, 0.16) * osc.next(hz));
    });
}

void snare(Signal& out, int64_t at, float gain, uint32_t seed, double toneHz) {
    Noise noise(seed);
    Filter band(FilterMode::BandPass, 3200.0, 0.6);
    Filter low(FilterMode::HighPass, 500.0, 0.7);
    Oscillator osc(Wave::Triangle);
    const double seconds = 0.3;
    render(out, at, seconds, [&](double t, double) {
        const float rattle = band.process(low.process(noise.next())) * 1.6f;
        // The drum's skin starts half as high again, 285 Hz for a tone of 190, and dies sooner
        // than the rattle, which is left to form the tail.
        const double body =
            osc.next(toneHz * (1.0 + 0.5 * std::exp(-t / 0.01))) * decayCurve(t, 0.04);
        return float(gain * edges(t, seconds) * (rattle * decayCurve(t, 0.075) + 0.6 * body));
    });
}

void hat(Signal& out, int64_t at, float gain, bool open, uint32_t seed) {
    Noise noise(seed);
    Filter high(FilterMode::HighPass, 7000.0, 0.8);
    const double seconds = open ? 0.35 : 0.07;
    // Either way the length is over three times the decay time, so little is left for edges to cut
    // off.
    const double tau = open ? 0.1 : 0.018;
    render(out, at, seconds, [&](double t, double) {
        return float(gain * edges(t, seconds) * decayCurve(t, tau) * high.process(noise.next()));
    });
}

void clap(Signal& out, int64_t at, float gain, uint32_t seed) {
    Noise noise(seed);
    Filter band(FilterMode::BandPass, 1400.0, 1.2);
    const double seconds = 0.25;
    render(out, at, seconds, [&](double t, double) {
        // Three quick slaps, then the room.
        double level = decayCurve(t - 0.022, 0.06);
        // Each slap falls to about 0.06 before the next starts 11 ms later, which keeps them apart
        // to the ear. Taking the maximum instead of the sum stops slap and room from adding up to
        // a louder peak.
        for (double slap : {0.0, 0.011, 0.022})
            if (t >= slap && t < slap + 0.011) level = std::max(level, decayCurve(t - slap, 0.004));
        if (t < 0.022 && level < 0.05) level = 0.05;
        return float(gain * 1.8 * edges(t, seconds) * level * band.process(noise.next()));
    });
}

void crash(Signal& out, int64_t at, float gain, uint32_t seed) {
    Noise noise(seed);
    Filter high(FilterMode::HighPass, 3500.0, 0.7);
    Filter ring(FilterMode::BandPass, 5200.0, 3.0);
    const double seconds = 1.8;
    render(out, at, seconds, [&](double t, double) {
        const float n = high.process(noise.next());
        // The narrow band is fed with noise that is already high-passed and then added back to it,
        // giving the hiss a metallic ring around 5200 Hz.
        const float shimmer = n + 0.8f * ring.process(n);
        return float(gain * edges(t, seconds) * decayCurve(t, 0.45) * shimmer);
    });
}

void tom(Signal& out, int64_t at, float gain, double hz) {
    Oscillator osc(Wave::Sine);
    const double seconds = 0.4;
    render(out, at, seconds, [&](double t, double) {
        const double bend = 1.0 + 0.6 * std::exp(-t / 0.04);
        return float(gain * edges(t, seconds) * decayCurve(t, 0.12) * osc.next(hz * bend));
    });
}

void jingle(Signal& out, int64_t at, float gain, uint32_t seed, double brightness) {
    // One generator supplies pitch, delay, level and phases in turn, so adding or reordering a
    // draw changes every bell after it.
    Noise choice(seed);
    // Each small bell rings with a few inharmonic partials; a shake sets off
    // several of them within a few hundredths of a second.
    const int bells = 7;
    for (int b = 0; b < bells; ++b) {
        const double base = choice.range(2400.0, 4200.0) * brightness;
        const double offset = choice.range(0.0, 0.045);
        // Dividing by the number of bells keeps the shake about as loud if that number changes.
        // With seven, each bell gets between 0.13 and 0.31 of the gain.
        const float level = float(gain * choice.range(0.4, 1.0) / bells * 2.2);
        Rotor partials[3] = {Rotor(base, choice.uniform()), Rotor(base * 1.52, choice.uniform()),
                             Rotor(base * 2.31, choice.uniform())};
        const double seconds = 0.25;
        Decay decay(0.06);
        render(out, at + std::lround(offset * kRate), seconds, [&](double t, double) {
            const double sum =
                partials[0].next() + partials[1].next() / 2.0 + partials[2].next() / 3.0;
            return float(level * edges(t, seconds) * decay.next() * sum);
        });
    }
    // A short hiss covers the attack. Its seed is altered so that it does not repeat the sequence
    // that chose the bells.
    noiseBand(out, at, 0.12, FilterMode::HighPass, 6000.0, 6000.0, 0.7,
              Envelope{0.002, 0.02, 0.3, 0.09}, gain * 0.25f, seed ^ 0x51u);
}

void bell(Signal& out, int64_t at, double seconds, double hz, float gain, double ratio) {
    const double tau = std::max(0.05, seconds / 4.0);
    Rotor modulator(hz * ratio), octave(hz * 2.0);
    Decay brightness(tau * 0.4), loudness(tau);
    render(out, at, seconds, [&](double t, double) {
        // Frequency modulation whose strength fades faster than the loudness: the strike is rich
        // in partials and the tail is nearly a plain sine. The carrier needs a real sine call
        // because its phase is pushed about on every sample.
        const double mod = 2.5 * brightness.next() * modulator.next();
        const double value = std::sin(kTwoPi * hz * t + mod) + 0.25 * octave.next();
        return float(gain * 0.8 * edges(t, seconds) * loudness.next() * value);
    });
}

void pluck(Signal& out, int64_t at, double seconds, double hz, float gain, uint32_t seed) {
    // Karplus-Strong: a burst of noise circulating in a delay line one period
    // long, softened a little on every pass.
    const size_t period = std::max<size_t>(2, size_t(std::lround(kRate / hz)));
    std::vector<float> line(period);
    Noise noise(seed);
    Filter soften(FilterMode::LowPass, std::min(9000.0, hz * 8.0), 0.5);
    for (float& s : line) s = soften.process(noise.next());
    size_t cursor = 0;
    render(out, at, seconds, [&](double t, double) {
        const size_t next = (cursor + 1) % period;
        const float value = line[cursor];
        // Averaging neighbours dulls the high partials first, and the factor below one half loses
        // 0.4% more per pass. Passes follow the pitch, so low notes ring longer: after a second
        // this loss alone leaves about 0.17 at 440 Hz but 0.64 at 110 Hz.
        line[cursor] = 0.498f * (line[cursor] + line[next]);
        cursor = next;
        return float(gain * edges(t, seconds) * value);
    });
}

void bass(Signal& out, int64_t at, double held, double hz, float gain, double brightness) {
    Oscillator saw(Wave::Saw);
    Oscillator sub(Wave::Sine);
    Filter filter(FilterMode::LowPass, 800.0, 1.1);
    const Envelope env{0.004, 0.15, 0.75, 0.05};
    render(out, at, env.length(held), [&](double t, double) {
        // The filter snaps open and closes again for the attack: at 80 Hz and brightness 1 it
        // falls from 1520 towards 120 Hz. The sine below bypasses it and keeps the weight of the
        // note.
        filter.setCutoff(hz * 1.5 + 1400.0 * brightness * decayCurve(t, 0.09));
        const double value = filter.process(saw.next(hz)) + 0.7 * sub.next(hz);
        return float(gain * 0.7 * env.at(t, held) * value);
    });
}

void pad(Signal& out, int64_t at, double held, double hz, float gain) {
    Oscillator a(Wave::Saw, 0.0), b(Wave::Saw, 0.31), c(Wave::Saw, 0.67);
    Filter filter(FilterMode::LowPass, std::min(2400.0, hz * 4.0), 0.6);
    const Envelope env{0.25, 0.4, 0.8, 0.35};
    render(out, at, env.length(held), [&](double t, double) {
        // Detuning by 0.4% makes the saws beat slowly, once a second between neighbours at 250 Hz,
        // which gives the width of several players.
        const double value = a.next(hz * 0.996) + b.next(hz) + c.next(hz * 1.004);
        return float(gain * 0.33 * env.at(t, held) * filter.process(float(value)));
    });
}

void brass(Signal& out, int64_t at, double held, double hz, float gain) {
    Oscillator saw(Wave::Saw), saw2(Wave::Saw, 0.5);
    Filter filter(FilterMode::LowPass, 600.0, 1.3);
    const Envelope env{0.04, 0.2, 0.8, 0.1};
    render(out, at, env.length(held), [&](double t, double) {
        const double level = env.at(t, held);
        // Brightness follows loudness as in a blown horn: at 200 Hz the cutoff lies at 300 Hz in
        // silence and 1300 Hz at full level.
        filter.setCutoff(hz * (1.5 + 5.0 * level));
        const double value = saw.next(hz) + 0.6 * saw2.next(hz * 1.003);
        return float(gain * 0.6 * level * filter.process(float(value)));
    });
}

void lead(Signal& out, int64_t at, double held, double hz, float gain, Wave wave,
          double pulseWidth) {
    Oscillator osc(wave);
    Oscillator lfo(Wave::Sine);
    Filter filter(FilterMode::LowPass, std::min(5000.0, hz * 6.0), 0.7);
    const Envelope env{0.008, 0.12, 0.7, 0.07};
    // Short notes start their vibrato at half their held time, so a run of quick notes stays
    // almost steady, while long ones wait no more than 0.25 s.
    const double onset = std::min(0.25, held * 0.5);
    render(out, at, env.length(held), [&](double t, double) {
        const double depth = 0.18 * std::clamp((t - onset) / 0.15, 0.0, 1.0);
        const double bend = std::pow(2.0, depth * lfo.next(5.5) / 12.0);
        return float(gain * env.at(t, held) * filter.process(osc.next(hz * bend, pulseWidth)));
    });
}

void organ(Signal& out, int64_t at, double held, double hz, float gain) {
    const Envelope env{0.02, 0.1, 0.85, 0.12};
    Rotor h1(hz), h2(hz * 2), h3(hz * 3), h4(hz * 4);
    render(out, at, env.length(held), [&](double t, double) {
        // The weights add up to 1.95, so after halving the sum stays within the gain even if all
        // harmonics peak together.
        const double value = h1.next() + 0.5 * h2.next() + 0.3 * h3.next() + 0.15 * h4.next();
        return float(gain * 0.5 * env.at(t, held) * value);
    });
}

}  // namespace mkaudio::voice

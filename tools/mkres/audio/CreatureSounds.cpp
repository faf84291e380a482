// Chickens and eating: a buzzing voice shaped by two resonances, with the
// pitch contours of clucks, squawks and cries.
#include <cmath>
#include <functional>

#include "Filter.h"
#include "Noise.h"
#include "SoundRecipes.h"
#include "Voices.h"

namespace mkaudio::recipes {

namespace {

int64_t frameAt(double seconds) {
    return std::lround(seconds * kRate);
}

struct Voice {
    std::function<double(double)> pitch;  // Hz at progress 0 to 1
    std::function<double(double)> level;  // 0 to 1 at progress 0 to 1
    double formant1, formant2;
    double rasp;    // depth of the rough flutter, 0 to 1
    double breath;  // share of noise, 0 to 1
};

void chickenVoice(Signal& out, int64_t at, double seconds, const Voice& v, uint32_t seed) {
    Oscillator source(Wave::Square);
    Oscillator flutter(Wave::Triangle);
    Noise noise(seed);
    Noise jitter(seed * 7 + 3);
    Filter f1(FilterMode::BandPass, v.formant1, 4.0);
    Filter f2(FilterMode::BandPass, v.formant2, 5.0);
    Filter soften(FilterMode::LowPass, 5000.0, 0.7);
    double wobble = 0.0;
    voice::render(out, at, seconds, [&](double, double u) {
        wobble += 0.02 * (jitter.next() - wobble);
        const double hz = v.pitch(u) * (1.0 + 0.04 * wobble);
        const double pulse = source.next(hz, 0.18);
        const double excitation = (1.0 - v.breath) * pulse + v.breath * noise.next();
        const double rough = 1.0 - v.rasp * (0.5 + 0.5 * flutter.next(38.0));
        const double shaped =
            1.4 * f1.process(float(excitation)) + f2.process(float(excitation)) + 0.15 * excitation;
        return float(v.level(u) * rough * soften.process(float(shaped)));
    });
}

// Rises fast, holds, falls: the loudness of one syllable.
std::function<double(double)> syllable(double rise, double fall) {
    return [=](double u) {
        if (u < rise) return u / rise;
        if (u > 1.0 - fall) return (1.0 - u) / fall;
        return 1.0;
    };
}

}  // namespace

Signal cluck(int variant) {
    // A hit chicken: one or two short "bok"s whose pitch jumps up and drops.
    Noise pickOf(uint32_t(variant * 977 + 5));
    const double base = pickOf.range(520.0, 780.0);
    const double length = pickOf.range(0.11, 0.16);
    const int syllables = 1 + variant % 2;
    Signal s = Signal::ofSeconds(0.05 + syllables * (length + 0.05));
    for (int i = 0; i < syllables; ++i) {
        const double top = base * (i == 0 ? 1.0 : 1.12);
        Voice v{[=](double u) {
                    return top * (0.8 + 0.5 * std::sin(M_PI * std::min(1.0, u * 1.6))) *
                           (1.0 - 0.35 * u);
                },
                syllable(0.12, 0.45),
                pickOf.range(850.0, 1150.0),
                pickOf.range(2100.0, 2800.0),
                0.25,
                0.12};
        chickenVoice(s, frameAt(0.01 + i * (length + 0.04)), length, v, uint32_t(variant * 31 + i));
    }
    return s;
}

Signal squawk(int variant) {
    // A dying chicken: a long, rough "braawk" that climbs and then sags.
    Noise pickOf(uint32_t(variant * 1231 + 9));
    const double base = pickOf.range(480.0, 700.0);
    const double length = pickOf.range(0.42, 0.65);
    const double peakAt = pickOf.range(0.2, 0.4);
    Signal s = Signal::ofSeconds(length + 0.05);
    Voice v{[=](double u) {
                const double climb =
                    u < peakAt ? u / peakAt : 1.0 - 0.8 * (u - peakAt) / (1.0 - peakAt);
                return base * (0.75 + 0.7 * climb);
            },
            syllable(0.06, 0.35),
            pickOf.range(900.0, 1300.0),
            pickOf.range(2200.0, 3000.0),
            pickOf.range(0.4, 0.7),
            0.22};
    chickenVoice(s, frameAt(0.01), length, v, uint32_t(variant * 57 + 1));
    // A second, shorter gasp for half of the variants.
    if (variant % 2 == 0) {
        Voice gasp = v;
        gasp.pitch = [=](double u) { return base * (1.3 - 0.5 * u); };
        chickenVoice(s, frameAt(0.01 + length * 0.72), length * 0.25, gasp, uint32_t(variant + 99));
    }
    return s;
}

Signal bossCry() {
    // The giant chicken's call: low, long, wavering, with a rough edge.
    Signal s = Signal::ofSeconds(1.7);
    Voice v{[](double u) {
                return 260.0 * (1.0 + 0.6 * std::sin(M_PI * std::min(1.0, u * 1.3))) *
                       (1.0 + 0.05 * std::sin(2 * M_PI * 6.0 * u * 1.6));
            },
            syllable(0.05, 0.3),
            700.0,
            1900.0,
            0.55,
            0.18};
    chickenVoice(s, frameAt(0.01), 1.65, v, 71);
    return s;
}

Signal bossDie() {
    // The giant chicken's end: a cry that sinks and breaks up.
    Signal s = Signal::ofSeconds(1.98);
    Voice v{[](double u) {
                return 520.0 * std::pow(0.22, u) * (1.0 + 0.08 * std::sin(2 * M_PI * 9.0 * u));
            },
            syllable(0.04, 0.4),
            750.0,
            2000.0,
            0.75,
            0.25};
    chickenVoice(s, frameAt(0.01), 1.95, v, 73);
    return s;
}

Signal eat(int variant) {
    // Munching: a few soft, wet bites with a low thump under each.
    Noise pickOf(uint32_t(variant * 389 + 17));
    const int bites = 2 + variant % 2;
    Signal s = Signal::ofSeconds(0.1 + bites * 0.13);
    for (int i = 0; i < bites; ++i) {
        const int64_t at = frameAt(0.01 + i * pickOf.range(0.11, 0.14));
        const double centre = pickOf.range(700.0, 1400.0);
        voice::noiseBand(s, at, 0.09, FilterMode::BandPass, centre * 1.4, centre * 0.6, 1.8,
                         Envelope{0.004, 0.03, 0.3, 0.05}, 0.9f, uint32_t(variant * 13 + i));
        voice::tone(s, at, 0.02, pickOf.range(110.0, 150.0), Wave::Sine,
                    Envelope{0.003, 0.03, 0.2, 0.04}, 0.5f);
    }
    return s;
}

}  // namespace mkaudio::recipes

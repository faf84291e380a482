#pragma once

#include <cstdint>
#include <functional>

#include "Envelope.h"
#include "Filter.h"
#include "Oscillator.h"
#include "Signal.h"

// The sound sources that effects and music share: each adds one note or hit
// into a signal from a frame on. Every voice starts from silence and decays
// to silence within the time it is given.
namespace mkaudio::voice {

// Fills 'seconds' from frame 'at' with the values of a function of the time
// since the start and of the progress (0 to 1).
void render(Signal& out, int64_t at, double seconds,
            const std::function<float(double t, double progress)>& sample);

// Frequency in Hz of a MIDI note number (69 is A at 440 Hz).
double midiHz(double note);

// A plain oscillator note, with optional vibrato (rate in Hz, depth in
// semitones) that fades in after a quarter of the note.
void tone(Signal& out, int64_t at, double held, double hz, Wave wave, const Envelope& env,
          float gain, double vibratoHz = 0.0, double vibratoDepth = 0.0);
// A glide of frequency from hz0 to hz1, exponential in pitch.
void glide(Signal& out, int64_t at, double seconds, double hz0, double hz1, Wave wave,
           const Envelope& env, float gain);
// Filtered noise whose cutoff moves from cut0 to cut1 (exponentially).
void noiseBand(Signal& out, int64_t at, double seconds, FilterMode mode, double cut0, double cut1,
               double q, const Envelope& env, float gain, uint32_t seed);

// Drums.
void kick(Signal& out, int64_t at, float gain, double punchHz = 150.0, double bodyHz = 48.0);
void snare(Signal& out, int64_t at, float gain, uint32_t seed, double tone = 190.0);
void hat(Signal& out, int64_t at, float gain, bool open, uint32_t seed);
void clap(Signal& out, int64_t at, float gain, uint32_t seed);
void crash(Signal& out, int64_t at, float gain, uint32_t seed);
void tom(Signal& out, int64_t at, float gain, double hz);
// A shake of small bells, the sleigh's jingle.
void jingle(Signal& out, int64_t at, float gain, uint32_t seed, double brightness = 1.0);

// Pitched instruments.
void bell(Signal& out, int64_t at, double seconds, double hz, float gain, double ratio = 3.5);
void pluck(Signal& out, int64_t at, double seconds, double hz, float gain, uint32_t seed);
void bass(Signal& out, int64_t at, double held, double hz, float gain, double brightness = 1.0);
void pad(Signal& out, int64_t at, double held, double hz, float gain);
void brass(Signal& out, int64_t at, double held, double hz, float gain);
void lead(Signal& out, int64_t at, double held, double hz, float gain, Wave wave,
          double pulseWidth = 0.5);
void organ(Signal& out, int64_t at, double held, double hz, float gain);

}  // namespace mkaudio::voice

// Sounds of menus, messages and rewards: clicks, beeps, pings and jingles.
#include <cmath>

#include "Noise.h"
#include "SoundRecipes.h"
#include "Voices.h"

namespace mkaudio::recipes {

namespace {

// Rounds to the nearest frame, so 0.16 s becomes frame 3528. Recipes use it for start times, while
// lengths are passed to the voices in seconds.
int64_t frameAt(double seconds) {
    return std::lround(seconds * kRate);
}

// A short, bright chip-style note.
void blip(Signal& out, double at, double held, double hz, float gain) {
    voice::tone(out, frameAt(at), held, hz, Wave::Square, Envelope{0.003, 0.03, 0.6, 0.03},
                gain * 0.5f);
    voice::tone(out, frameAt(at), held, hz * 2.0, Wave::Sine, Envelope{0.002, 0.05, 0.2, 0.03},
                gain * 0.3f);
}

}  // namespace

// Both layers start on frame 0, so the noise and the 1900 Hz sine are heard as one click.
Signal mouseClick() {
    Signal s = Signal::ofSeconds(0.05);
    voice::noiseBand(s, 0, 0.02, FilterMode::BandPass, 3800.0, 2500.0, 1.5,
                     Envelope{0.0005, 0.004, 0.1, 0.012}, 0.9f, 11);
    voice::tone(s, 0, 0.004, 1900.0, Wave::Sine, Envelope{0.0005, 0.004, 0.3, 0.012}, 0.5f);
    return s;
}

// Each beep stacks a square and a sine of the same pitch, which strengthens the fundamental under
// the square's harmonics. The second starts at 0.11 s, after the 0.08 s hold of the first.
Signal beepPair(double hz0, double hz1) {
    Signal s = Signal::ofSeconds(0.28);
    voice::tone(s, 0, 0.08, hz0, Wave::Square, Envelope{0.004, 0.04, 0.7, 0.02}, 0.35f);
    voice::tone(s, 0, 0.08, hz0, Wave::Sine, Envelope{0.004, 0.04, 0.7, 0.02}, 0.4f);
    voice::tone(s, frameAt(0.11), 0.12, hz1, Wave::Square, Envelope{0.004, 0.05, 0.6, 0.04}, 0.35f);
    voice::tone(s, frameAt(0.11), 0.12, hz1, Wave::Sine, Envelope{0.004, 0.05, 0.6, 0.04}, 0.4f);
    return s;
}

Signal bonusBeep() {
    Signal s = Signal::ofSeconds(0.15);
    blip(s, 0.0, 0.05, 1568.0, 1.0);
    // Starts just as the first note's hold ends, so the two run together as a rising fourth.
    blip(s, 0.05, 0.06, 2093.0, 0.8f);
    return s;
}

Signal speechBeep() {
    // A few quick syllables at speaking pitch: a character "talks".
    Signal s = Signal::ofSeconds(0.32);
    // Starts are 0.07 s apart and holds last 0.04 s, so the syllables stay separate. The last
    // starts at 0.21 s, well inside the buffer; a fifth would need a longer one.
    const double pitches[] = {620.0, 740.0, 560.0, 700.0};
    for (int i = 0; i < 4; ++i)
        voice::tone(s, frameAt(0.07 * i), 0.04, pitches[i], Wave::Square,
                    Envelope{0.003, 0.02, 0.6, 0.015}, 0.4f);
    return s;
}

Signal overheatBeep() {
    Signal s = Signal::ofSeconds(0.34);
    for (int i = 0; i < 2; ++i)
        voice::tone(s, frameAt(0.16 * i), 0.09, 1040.0, Wave::Square,
                    Envelope{0.003, 0.02, 0.8, 0.02}, 0.45f);
    return s;
}

Signal bugleBeep() {
    Signal s = Signal::ofSeconds(0.4);
    voice::brass(s, 0, 0.22, 784.0, 0.9f);
    // A quiet octave above the main note, brightening it without being heard as a second pitch.
    voice::brass(s, 0, 0.22, 1568.0, 0.25f);
    return s;
}

// The pitch jumps a fourth, from 988 to 1319 Hz. The bell enters with the second note, an octave
// above it, so the three start times must be moved together.
Signal coin() {
    Signal s = Signal::ofSeconds(0.5);
    voice::tone(s, 0, 0.06, 988.0, Wave::Square, Envelope{0.002, 0.02, 0.8, 0.01}, 0.4f);
    voice::tone(s, frameAt(0.07), 0.05, 1319.0, Wave::Square, Envelope{0.002, 0.3, 0.0, 0.3},
                0.45f);
    voice::bell(s, frameAt(0.07), 0.4, 2637.0, 0.15f, 2.0);
    return s;
}

Signal extraLife() {
    Signal s = Signal::ofSeconds(0.95);
    // A rising C major arpeggio as MIDI numbers.
    const double notes[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i) {
        // Only the last note is held; the others are shorter than the 0.085 s spacing.
        const double held = i == 5 ? 0.3 : 0.07;
        voice::lead(s, frameAt(0.085 * i), held, voice::midiHz(notes[i]), 0.45f, Wave::Square, 0.3);
    }
    // The start matches the sixth note, 5 times 0.085 s, so it must follow if the spacing changes.
    voice::bell(s, frameAt(0.425), 0.5, voice::midiHz(96), 0.2f, 2.0);
    return s;
}

// Two lead notes a fifth apart sound over one noise layer that begins with the first and outlasts
// both.
Signal extraMissile() {
    Signal s = Signal::ofSeconds(0.7);
    voice::lead(s, 0, 0.09, voice::midiHz(67), 0.45f, Wave::Square, 0.25);
    voice::lead(s, frameAt(0.11), 0.2, voice::midiHz(74), 0.45f, Wave::Square, 0.25);
    voice::noiseBand(s, 0, 0.6, FilterMode::BandPass, 400.0, 3500.0, 1.2,
                     Envelope{0.15, 0.2, 0.5, 0.25}, 0.35f, 21);
    return s;
}

Signal doorBell() {
    Signal s = Signal::ofSeconds(1.98);
    voice::bell(s, 0, 1.2, voice::midiHz(76), 0.8f, 1.0);
    // Enters a major third lower while the first bell is still held. Its hold ends at 1.97 s, just
    // inside the 1.98 s buffer.
    voice::bell(s, frameAt(0.55), 1.42, voice::midiHz(72), 0.8f, 1.0);
    return s;
}

Signal sleighBells() {
    Signal s = Signal::ofSeconds(1.5);
    // The fixed seed gives the same small timing offsets on each call, so the sound is
    // reproducible.
    Noise swing(31);
    for (int i = 0; i < 7; ++i) {
        const double at = 0.17 * i + swing.range(0.0, 0.012);
        // Even strikes are louder, giving a swaying pulse, and each has its own seed so that the
        // rattles differ.
        voice::jingle(s, frameAt(at), i % 2 ? 0.7f : 1.0f, 100 + i);
    }
    return s;
}

Signal minorWinJingle() {
    // A short fanfare in C major: three pickups and a held chord.
    Signal s = Signal::ofSeconds(3.6);
    // Start times in the table are in beats of 0.16 s, but holds are in seconds: the final note
    // starts at 1.28 s and lasts 1.5 s.
    const double beat = 0.16;
    const struct {
        double at, held, note;
    } melody[] = {{0, 0.12, 67}, {1, 0.12, 67}, {2, 0.12, 67}, {3, 0.4, 72},
                  {6, 0.12, 70}, {7, 0.12, 72}, {8, 1.5, 76}};
    for (const auto& n : melody) {
        voice::brass(s, frameAt(n.at * beat), n.held, voice::midiHz(n.note), 0.6f);
        voice::lead(s, frameAt(n.at * beat), n.held, voice::midiHz(n.note + 12), 0.15f,
                    Wave::Square, 0.3);
    }
    // The C major chord enters on beat 8 with the last melody note, as do the crash, the bell, the
    // second bass note and the second kick.
    for (double note : {48.0, 60.0, 64.0, 67.0})
        voice::pad(s, frameAt(8 * beat), 1.5, voice::midiHz(note), 0.3f);
    voice::bass(s, frameAt(3 * beat), 0.4, voice::midiHz(36), 0.5f);
    voice::bass(s, frameAt(8 * beat), 1.3, voice::midiHz(36), 0.5f);
    voice::kick(s, frameAt(3 * beat), 0.6f);
    voice::kick(s, frameAt(8 * beat), 0.7f);
    voice::crash(s, frameAt(8 * beat), 0.3f, 41);
    voice::bell(s, frameAt(8 * beat), 1.6, voice::midiHz(88), 0.12f, 2.0);
    return s;
}

Signal gameOverJingle() {
    // A slow fall in A minor that settles, with a tired organ and a low bass.
    Signal s = Signal::ofSeconds(4.6);
    // Unlike in the win jingle, start times here are plain seconds.
    const struct {
        double at, held, note;
    } melody[] = {{0.0, 0.35, 76}, {0.45, 0.35, 74}, {0.9, 0.35, 72},
                  {1.35, 0.5, 71}, {2.0, 0.6, 69},   {2.75, 1.3, 68}};
    for (const auto& n : melody) {
        voice::lead(s, frameAt(n.at), n.held, voice::midiHz(n.note), 0.35f, Wave::Triangle);
        // The organ doubles the melody an octave lower.
        voice::organ(s, frameAt(n.at), n.held, voice::midiHz(n.note - 12), 0.25f);
    }
    const struct {
        double at, held, root;
    } chords[] = {{0.0, 0.85, 57}, {0.9, 1.0, 53}, {2.0, 0.7, 52}, {2.75, 1.4, 52}};
    for (const auto& c : chords) {
        voice::pad(s, frameAt(c.at), c.held, voice::midiHz(c.root), 0.25f);
        // The pads play only root and fifth, so the melody colours the chord: the last note, 68,
        // is a major third, two octaves up, over root 52. The bass takes the root two octaves
        // down.
        voice::pad(s, frameAt(c.at), c.held, voice::midiHz(c.root + 7), 0.2f);
        voice::bass(s, frameAt(c.at), c.held, voice::midiHz(c.root - 24), 0.45f, 0.4);
    }
    voice::tom(s, frameAt(2.75), 0.5f, 70.0);
    return s;
}

}  // namespace mkaudio::recipes

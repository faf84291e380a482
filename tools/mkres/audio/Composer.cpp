/*
 * Turns a song plan into a score of timed notes on a grid of 16 steps per bar. The plan's form is
 * unrolled into sections, each with a first bar and a chord progression, and compose lets the part
 * writers append their notes section by section. Chords and melody are worked out in scale
 * degrees, which pitchOf turns into semitones. Chance comes from seeded generators, so the order
 * of draws is part of the result: one draw more or less changes what follows. The plan is held by
 * reference and must outlive the composer.
 */
#include "Composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mkaudio {

namespace {

// Four beats of four steps. The drum patterns and the tests on step % 4 below depend on this
// value.
constexpr int kStepsPerBar = 16;
constexpr int kPhraseSteps = 2 * kStepsPerBar;

// A drum pattern of one bar: 'x' hits, '.' rests.
struct DrumLine {
    Drum drum;
    // Needs 16 characters, since writeDrums reads indexes 0 to 15 without looking for the end.
    const char* steps;
    float velocity;
};

std::vector<DrumLine> drumLines(DrumStyle style) {
    switch (style) {
        case DrumStyle::Rock:
            return {{Kick, "x.....x.x.......", 1.0f},
                    {Snare, "....x.......x...", 0.9f},
                    {ClosedHat, "x.x.x.x.x.x.x.x.", 0.8f}};
        case DrumStyle::FourOnTheFloor:
            return {{Kick, "x...x...x...x...", 1.0f},
                    {Clap, "....x.......x...", 0.8f},
                    {ClosedHat, "x.xxx.xxx.xxx.xx", 0.5f},
                    {OpenHat, "..x...x...x...x.", 0.6f}};
        case DrumStyle::HalfTime:
            return {{Kick, "x.........x.....", 1.0f},
                    {Snare, "........x.......", 1.0f},
                    {ClosedHat, "x.x.x.x.x.x.x.x.", 0.6f}};
        case DrumStyle::March:
            // The two snare lines both hit steps 4 and 12, so the second and fourth beats get a
            // double stroke.
            return {{Kick, "x.......x.......", 0.9f},
                    {Snare, "x.xxx.x.x.xxx.x.", 0.45f},
                    {Snare, "....x.......x...", 0.5f},
                    {ClosedHat, "x...x...x...x...", 0.5f}};
        case DrumStyle::Gallop:
            return {{Kick, "x..x..x.x..x..x.", 1.0f},
                    {Snare, "....x.......x...", 1.0f},
                    {ClosedHat, "xxxxxxxxxxxxxxxx", 0.45f}};
        case DrumStyle::Sleigh:
            return {{Kick, "x.......x.......", 0.9f},
                    {Snare, "....x.......x...", 0.7f},
                    {Jingle, "x.x.x.x.x.x.x.x.", 0.8f}};
    }
    // For a value outside the cases above; such a song still gets the fills and crashes of
    // writeDrums.
    return {};
}

// Rhythm of one two-bar phrase: note lengths in steps; a negative length is
// a rest. Busy songs favour short notes. The phrase ends on a longer note.
std::vector<int> phraseRhythm(Noise& dice, double density, bool cadence) {
    std::vector<int> lengths;
    int filled = 0;
    // Leaves room for the closing notes: 24 + 8 or 28 + 4 steps. The absolute lengths therefore
    // add up to 32, which keeps the phrases of writeMelody aligned to bars.
    const int end = cadence ? kPhraseSteps - 8 : kPhraseSteps - 4;
    while (filled < end) {
        const double roll = dice.uniform();
        // With density 0.5, a roll under 0.3 gives 2 steps, under 0.75 gives 4, under 0.9 gives 6,
        // and otherwise 8.
        int length = roll < density * 0.6 ? 2 : roll < 0.75 ? 4 : roll < 0.9 ? 6 : 8;
        // Cuts a note that would overrun: 8 steps drawn at 26 of 28 become 2. All lengths stay
        // even, so notes start on even steps.
        length = std::min(length, end - filled);
        // The first note is never a rest, and no number is drawn for it.
        const bool rest = filled > 0 && dice.uniform() < 0.12;
        lengths.push_back(rest ? -length : length);
        filled += length;
    }
    // The last note: held to the end of the phrase, with a breath before
    // the next one unless it is the cadence.
    if (cadence) {
        lengths.push_back(8);
    } else if (dice.uniform() < 0.5) {
        lengths.push_back(2);
        lengths.push_back(-2);
    } else {
        lengths.push_back(4);
    }
    return lengths;
}

// Rounds down for a positive b, where plain division rounds towards zero: -1 by 7 gives -1 and -8
// by 7 gives -2. pitchOf needs this below the tonic.
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

// With 4 bars for A and 8 for B, the form "AAB" starts its sections at bars 0, 4 and 8. A letter
// other than 'B' uses progression A but keeps its own name, which seeds the melody. The
// progression pointers lead into the plan.
std::vector<Composer::Section> Composer::sections() const {
    std::vector<Section> result;
    int bar = 0;
    for (char name : _plan.form) {
        const std::vector<int>* progression =
            name == 'B' ? &_plan.progressionB : &_plan.progressionA;
        result.push_back(Section{bar, progression, name});
        bar += int(progression->size());
    }
    return result;
}

int Composer::bars() const {
    int total = 0;
    for (const Section& s : sections()) total += int(s.progression->size());
    return total;
}

// Degrees beyond the scale carry into the next octave. With the major scale 0, 2, 4, 5, 7, 9, 11,
// degree 8 lies 12 + 2 = 14 semitones above the tonic and degree -1 lies at -12 + 11 = -1. The
// scale must not be empty.
int Composer::pitchOf(int degree, int octave) const {
    const int size = int(_plan.scale.size());
    const int wrapped = floorDiv(degree, size);
    return _plan.tonic + 12 * (octave + wrapped) + _plan.scale[size_t(degree - wrapped * size)];
}

// Takes every other degree, so the scale itself decides whether the chord is major or minor.
std::vector<int> Composer::chordPitches(int degree, int octave) const {
    return {pitchOf(degree, octave), pitchOf(degree + 2, octave), pitchOf(degree + 4, octave)};
}

std::vector<int> Composer::finalChord(int octave) const {
    return chordPitches(0, octave);
}

// Chord tones are the degrees 0, 2 and 4 above the chord's root, counted modulo 7, so this fits
// scales of seven notes. One is never more than a step away. For chord 0, degree 6 moves to 7;
// degree 3 is as near to 2 as to 4, and the lower wins because it is met first.
int Composer::nearestChordDegree(int degree, int chordDegree) const {
    int best = degree;
    int bestDistance = 99;
    for (int candidate = degree - 3; candidate <= degree + 3; ++candidate) {
        const int relative = ((candidate - chordDegree) % 7 + 7) % 7;
        if (relative != 0 && relative != 2 && relative != 4) continue;
        const int distance = std::abs(candidate - degree);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

Score Composer::compose() const {
    Score score(_plan.bpm, bars() * kStepsPerBar);
    // These references are used after further parts are added, so addPart must leave earlier parts
    // where they are.
    Part& drums = score.addPart(Instrument::Drums, 0.8f, 0.0f);
    Part& bass = score.addPart(Instrument::Bass, 0.6f, 0.0f);
    Part& chords = score.addPart(_plan.chords, 0.45f, -0.35f,
                                 _plan.chordStyle == ChordStyle::Arpeggio ? 0.3 : 0.0);
    Part& melody = score.addPart(_plan.lead, 0.9f, 0.15f, 0.25);
    Part& counter = score.addPart(_plan.counter, 0.35f, 0.45f);
    // One generator runs through all sections, so a repeated section has the same drum hits with
    // slightly different velocities.
    Noise feel(_plan.seed * 7919u + 1u);
    for (const Section& section : sections()) {
        writeDrums(drums, section, feel);
        writeBass(bass, section);
        writeChords(chords, section);
        writeMelody(melody, section);
        if (section.name == 'B') writeCounter(counter, section);
    }
    return score;
}

void Composer::writeDrums(Part& part, const Section& section, Noise& feel) const {
    const std::vector<DrumLine> lines = drumLines(_plan.drums);
    const int bars = int(section.progression->size());
    for (int bar = 0; bar < bars; ++bar) {
        const int start = (section.firstBar + bar) * kStepsPerBar;
        // The last bar of each section leads into the next one.
        const bool fill = bar == bars - 1;
        for (const DrumLine& line : lines)
            for (int step = 0; step < kStepsPerBar; ++step) {
                if (line.steps[step] != 'x') continue;
                // The fill takes over the last beat.
                if (fill && step >= 12 && line.drum != ClosedHat && line.drum != Jingle) continue;
                const float accent = step % 4 == 0 ? 1.0f : 0.85f;
                // A Rock kick on step 6 is off the beat: 1.0 * 0.85 times 0.9 to 1.0, so about
                // 0.77 to 0.85.
                part.notes.push_back(Note{start + step, 1, line.drum,
                                          line.velocity * accent * float(feel.range(0.9, 1.0))});
            }
        if (fill) {
            const int toms[] = {HighTom, HighTom, LowTom, LowTom};
            for (int step = 12; step < 16; ++step)
                part.notes.push_back(Note{
                    start + step, 1, _plan.drums == DrumStyle::Sleigh ? Snare : toms[step - 12],
                    0.7f + 0.05f * float(step - 12)});
        }
    }
    // Appended after the section's other hits although it sounds first, so the part's notes are
    // not in order of time.
    part.notes.push_back(Note{section.firstBar * kStepsPerBar, 8, Crash, 0.9f});
}

void Composer::writeBass(Part& part, const Section& section) const {
    const std::vector<int>& chords = *section.progression;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const int start = (section.firstBar + int(bar)) * kStepsPerBar;
        const int degree = chords[bar];
        int root = pitchOf(degree, -2);
        // Keeps the root at most 6 semitones above the low tonic. In a major scale, degree 4 lies
        // 7 above it and drops an octave to 5 below; degree 3, at 5 above, stays.
        if (root > _plan.tonic - 24 + 6) root -= 12;
        const int fifth = root + 7;
        // The last bar looks ahead to the first chord of its own section, whichever section
        // follows.
        const int next = chords[(bar + 1) % chords.size()];
        auto note = [&](int step, int length, int pitch, float velocity) {
            part.notes.push_back(Note{start + step, length, pitch, velocity});
        };
        switch (_plan.bass) {
            case BassStyle::Eighths:
                for (int i = 0; i < 8; ++i)
                    note(2 * i, 2, i == 7 ? fifth : root, i % 2 ? 0.75f : 0.9f);
                break;
            case BassStyle::Octaves:
                for (int i = 0; i < 8; ++i) note(2 * i, 2, i % 2 ? root + 12 : root, 0.85f);
                break;
            case BassStyle::Walking: {
                int approach = pitchOf(next, -2);
                if (approach > _plan.tonic - 24 + 6) approach -= 12;
                note(0, 4, root, 0.9f);
                // The third drops an octave whenever the root did, which the comparison detects,
                // so it stays above the root.
                note(4, 4, pitchOf(degree + 2, -2) - (root < pitchOf(degree, -2) ? 12 : 0), 0.75f);
                note(8, 4, fifth, 0.8f);
                // Ends a semitone from the next root, on the side of the current one: from root
                // 36, a next root of 41 is approached by 40, and one of 31 by 32.
                note(12, 4, approach + (approach > root ? -1 : 1), 0.7f);
                break;
            }
            case BassStyle::Halves:
                note(0, 8, root, 0.9f);
                note(8, 8, fifth, 0.8f);
                break;
            case BassStyle::Syncopated:
                note(0, 3, root, 0.95f);
                note(3, 3, root + 12, 0.7f);
                note(6, 2, root, 0.8f);
                note(10, 2, fifth, 0.75f);
                note(12, 2, root + 10, 0.7f);
                note(14, 2, root + 12, 0.8f);
                break;
            case BassStyle::Gallop:
                for (int step : {0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15})
                    note(step, step % 4 == 0 ? 2 : 1, root, step % 4 == 0 ? 0.95f : 0.7f);
                break;
        }
    }
}

void Composer::writeChords(Part& part, const Section& section) const {
    const std::vector<int>& chords = *section.progression;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const int start = (section.firstBar + int(bar)) * kStepsPerBar;
        std::vector<int> tones = chordPitches(chords[bar], -1);
        // Close voicing around the tonic below the melody.
        for (int& t : tones)
            if (t < _plan.tonic - 7) t += 12;
        // Raising single tones breaks their order: a major tonic triad becomes 0, 4, -5 around the
        // tonic. The arpeggio needs them from low to high.
        std::sort(tones.begin(), tones.end());
        switch (_plan.chordStyle) {
            case ChordStyle::Held:
                for (int t : tones) part.notes.push_back(Note{start, kStepsPerBar, t, 0.5f});
                break;
            case ChordStyle::Offbeat:
                for (int step = 2; step < kStepsPerBar; step += 4)
                    for (int t : tones) part.notes.push_back(Note{start + step, 2, t, 0.45f});
                break;
            case ChordStyle::Arpeggio: {
                const int order[] = {0, 1, 2, 3, 4, 3, 2, 1};
                for (int step = 0; step < kStepsPerBar; ++step) {
                    const int index = order[step % 8];
                    // Indexes 3 and 4 are the two lowest tones an octave up. From -5, 0, 4 the
                    // figure runs -5, 0, 4, 7, 12, 7, 4, 0, twice a bar.
                    const int pitch = tones[size_t(index % 3)] + 12 * (index / 3);
                    part.notes.push_back(Note{start + step, 1, pitch, step % 4 ? 0.45f : 0.6f});
                }
                break;
            }
        }
    }
}

void Composer::writeMelody(Part& part, const Section& section) const {
    // Sections of the same name draw the same numbers, so they repeat.
    Noise dice(_plan.seed * 131u + uint32_t(section.name));
    const std::vector<int>& chords = *section.progression;
    // A phrase takes two bars: 8 chords give call, answer, call and cadence, 4 chords only call
    // and cadence.
    const int phrases = std::max(1, int(chords.size()) / 2);
    const int octave = int(_plan.leadOctave);
    const std::vector<int> call = phraseRhythm(dice, _plan.density, false);
    const std::vector<int> answer = phraseRhythm(dice, _plan.density, false);
    const std::vector<int> cadence = phraseRhythm(dice, _plan.density, true);
    // Drawn once, so that each call in the section moves by the same steps; the other phrases draw
    // their moves as they go.
    std::vector<int> callMoves;
    for (size_t i = 0; i < call.size(); ++i) {
        const int moves[] = {-2, -1, -1, 0, 1, 1, 2, 3, -3, 4};
        callMoves.push_back(moves[dice.pick(10)]);
    }
    int degree = nearestChordDegree(2, chords[0]);
    for (int phrase = 0; phrase < phrases; ++phrase) {
        const bool last = phrase == phrases - 1;
        const std::vector<int>& rhythm = last ? cadence : phrase % 2 == 0 ? call : answer;
        int step = (section.firstBar + 2 * phrase) * kStepsPerBar;
        for (size_t i = 0; i < rhythm.size(); ++i) {
            const int length = std::abs(rhythm[i]);
            // The integer division turns picks of 0 to 6 into -1, -1, 0, 0, 0, 1, 1, which the
            // second factor may double, so these phrases move by two degrees at most.
            const int move = phrase % 2 == 0 && !last ? callMoves[i % callMoves.size()]
                                                      : (dice.pick(7) - 3) / 2 * (1 + dice.pick(2));
            // Rests move the degree as well. The clamp comes before the snap to a chord tone,
            // which may still step one degree outside.
            degree = std::clamp(degree + move, -3, 7);
            if (rhythm[i] > 0) {
                const int bar = (step / kStepsPerBar - section.firstBar) % int(chords.size());
                const bool strong = step % 4 == 0;
                if (strong) degree = nearestChordDegree(degree, chords[size_t(bar)]);
                // The closing note overrides the chord and goes to a tonic, the upper one from
                // degree 4 on and the lower one otherwise.
                if (last && i == rhythm.size() - 1) degree = degree > 3 ? 7 : 0;
                const float velocity = strong ? 0.95f : 0.8f;
                part.notes.push_back(Note{step, length, pitchOf(degree, octave), velocity});
            }
            step += length;
        }
    }
}

void Composer::writeCounter(Part& part, const Section& section) const {
    // Long notes above the melody: the third, then the fifth of each chord.
    const std::vector<int>& chords = *section.progression;
    const int octave = int(_plan.leadOctave) + 1;
    // Two notes of 8 steps fill each bar: a chord on degree 3 gives degrees 5 and 7. Nothing is
    // drawn at random here.
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const int start = (section.firstBar + int(bar)) * kStepsPerBar;
        part.notes.push_back(Note{start, 8, pitchOf(chords[bar] + 2, octave - 1), 0.7f});
        part.notes.push_back(Note{start + 8, 8, pitchOf(chords[bar] + 4, octave - 1), 0.6f});
    }
}

}  // namespace mkaudio

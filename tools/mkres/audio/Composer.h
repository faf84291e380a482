#pragma once

#include <vector>

#include "Noise.h"
#include "Score.h"
#include "SongPlan.h"

namespace mkaudio {

// Writes the parts of a song from its plan: drums, bass and chords follow
// the progressions and styles; the melody is drawn from a seeded random walk
// over the scale, shaped into two-bar phrases that repeat (call, answer,
// call, cadence) and settle on chord tones on the beat. Repeated sections
// are note for note the same, as a listener expects of a tune.
class Composer {
public:
    explicit Composer(const SongPlan& plan) : _plan(plan) {}

    int bars() const;
    Score compose() const;
    // The notes of the closing chord after the last bar (tonic triad).
    std::vector<int> finalChord(int octave) const;

private:
    struct Section {
        int firstBar;
        const std::vector<int>* progression;
        char name;
    };

    std::vector<Section> sections() const;
    int pitchOf(int degree, int octave) const;
    std::vector<int> chordPitches(int degree, int octave) const;
    int nearestChordDegree(int degree, int chordDegree) const;

    void writeDrums(Part& part, const Section& section, Noise& feel) const;
    void writeBass(Part& part, const Section& section) const;
    void writeChords(Part& part, const Section& section) const;
    void writeMelody(Part& part, const Section& section) const;
    void writeCounter(Part& part, const Section& section) const;

    const SongPlan& _plan;
};

}  // namespace mkaudio

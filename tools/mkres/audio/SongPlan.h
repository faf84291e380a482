#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkaudio {

// The instruments a part of a song may play (Drums: the note number picks
// the drum, see Drum).
enum class Instrument {
    SquareLead,
    PulseLead,
    SawLead,
    TriangleLead,
    Bell,
    Pluck,
    Bass,
    Pad,
    Brass,
    Organ,
    Drums
};

enum Drum { Kick, Snare, ClosedHat, OpenHat, Clap, Crash, LowTom, HighTom, Jingle };

enum class BassStyle { Eighths, Octaves, Walking, Halves, Syncopated, Gallop };
enum class DrumStyle { Rock, FourOnTheFloor, HalfTime, March, Gallop, Sleigh };
enum class ChordStyle { Held, Offbeat, Arpeggio };

// Everything a composed song is made from. The chord progressions give one
// scale degree (0 the tonic) per bar; a section plays its progression once,
// and the form names the sections in order ("AABA").
struct SongPlan {
    double bpm = 120.0;
    int tonic = 60;          // MIDI note of the key's tonic
    std::vector<int> scale;  // semitones above the tonic, seven of them
    std::vector<int> progressionA, progressionB;
    std::string form = "AB";
    Instrument lead = Instrument::SquareLead;
    Instrument counter = Instrument::Bell;  // answers the lead in B sections
    Instrument chords = Instrument::Pad;
    ChordStyle chordStyle = ChordStyle::Held;
    BassStyle bass = BassStyle::Eighths;
    DrumStyle drums = DrumStyle::Rock;
    double density = 0.5;   // 0 long notes to 1 busy melody
    double leadOctave = 1;  // octaves above the tonic the melody centres on
    uint32_t seed = 1;
};

}  // namespace mkaudio

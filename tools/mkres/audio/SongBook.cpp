#include "SongBook.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Composer.h"

namespace mkaudio {

namespace {

const std::vector<int> kMajor{0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor{0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kHarmonicMinor{0, 2, 3, 5, 7, 8, 11};
const std::vector<int> kDorian{0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kMixolydian{0, 2, 4, 5, 7, 9, 10};
const std::vector<int> kPhrygian{0, 1, 3, 5, 7, 8, 10};

// Lossy coding at the music's bit rate rings up to a fifth above the peaks of
// drum hits: this level leaves the decoded file under full scale as a rule.
constexpr float kPeak = 0.76f;
// Silence before the one-shot track, where the coder's pre-echo of the first
// beat lands.
constexpr size_t kLeadFrames = kRate / 100;
constexpr double kEndingSeconds = 4.0;

SongPlan makePlan(double bpm, int tonic, const std::vector<int>& scale, std::vector<int> a,
                  std::vector<int> b, const char* form, Instrument lead, Instrument counter,
                  Instrument chords, ChordStyle chordStyle, BassStyle bass, DrumStyle drums,
                  double density, uint32_t seed) {
    SongPlan p;
    p.bpm = bpm;
    p.tonic = tonic;
    p.scale = scale;
    p.progressionA = std::move(a);
    p.progressionB = std::move(b);
    p.form = form;
    p.lead = lead;
    p.counter = counter;
    p.chords = chords;
    p.chordStyle = chordStyle;
    p.bass = bass;
    p.drums = drums;
    p.density = density;
    p.seed = seed;
    return p;
}

// Key, tempo and mood of every track.
const std::map<std::string, SongPlan>& plans() {
    using I = Instrument;
    static const std::map<std::string, SongPlan> table{
        // The holiday menu theme: jolly, sleigh bells, a music-box melody.
        {"musicMenu", makePlan(132, 65, kMajor, {0, 5, 3, 4, 0, 5, 1, 4}, {3, 0, 3, 4, 5, 2, 3, 4},
                               "AABA", I::Bell, I::TriangleLead, I::Organ, ChordStyle::Offbeat,
                               BassStyle::Walking, DrumStyle::Sleigh, 0.55, 11)},
        // The main theme: heroic minor with brass over a rock beat.
        {"musicTheme", makePlan(128, 62, kMinor, {0, 5, 6, 0, 0, 5, 6, 4}, {3, 0, 5, 6, 3, 0, 6, 6},
                                "AAB", I::Brass, I::SquareLead, I::Pad, ChordStyle::Held,
                                BassStyle::Octaves, DrumStyle::Rock, 0.45, 23)},
        // The boss fight: fast, dark Phrygian, galloping bass and arpeggios.
        {"musicBossFight",
         makePlan(150, 64, kPhrygian, {0, 0, 1, 0, 0, 0, 5, 6}, {5, 6, 0, 0, 5, 6, 1, 1}, "AAB",
                  I::SawLead, I::Brass, I::Pluck, ChordStyle::Arpeggio, BassStyle::Gallop,
                  DrumStyle::Gallop, 0.7, 37)},
        // The final boss: epic harmonic minor, half-time drums, big pads.
        {"musicYolk",
         makePlan(140, 60, kHarmonicMinor, {0, 5, 3, 4, 0, 5, 1, 4}, {5, 3, 0, 4, 5, 3, 4, 4},
                  "ABA", I::Brass, I::SawLead, I::Pad, ChordStyle::Held, BassStyle::Octaves,
                  DrumStyle::HalfTime, 0.35, 41)},
        // In-game 1: bright G major, busy melody, plucked arpeggios.
        {"musicGame1", makePlan(120, 67, kMajor, {0, 4, 5, 3, 0, 4, 3, 4}, {3, 4, 2, 5, 3, 4, 0, 0},
                                "AB", I::SquareLead, I::Bell, I::Pluck, ChordStyle::Arpeggio,
                                BassStyle::Eighths, DrumStyle::Rock, 0.6, 53)},
        // In-game 2: funky A Dorian on a disco beat.
        {"musicGame2",
         makePlan(112, 57, kDorian, {0, 3, 0, 3, 0, 3, 6, 4}, {2, 3, 4, 3, 2, 3, 6, 6}, "AB",
                  I::PulseLead, I::Brass, I::Organ, ChordStyle::Offbeat, BassStyle::Syncopated,
                  DrumStyle::FourOnTheFloor, 0.5, 67)},
        // In-game 3: adventurous B-flat Mixolydian march.
        {"musicGame3",
         makePlan(140, 58, kMixolydian, {0, 6, 3, 0, 0, 6, 3, 4}, {3, 3, 0, 0, 6, 6, 4, 4}, "ABA",
                  I::SawLead, I::PulseLead, I::Brass, ChordStyle::Offbeat, BassStyle::Octaves,
                  DrumStyle::March, 0.55, 79)},
        // Victory: a broad, triumphant C major.
        {"musicWin", makePlan(100, 60, kMajor, {0, 3, 4, 0, 5, 3, 1, 4}, {3, 4, 2, 5, 3, 4, 0, 0},
                              "AB", I::Brass, I::Bell, I::Pad, ChordStyle::Held, BassStyle::Halves,
                              DrumStyle::March, 0.4, 97)},
    };
    return table;
}

// The plan behind a name: the one-shot win music plays the win theme.
const SongPlan* findPlan(const std::string& name) {
    const std::string key = name == "musicWinNoLoop" ? "musicWin" : name;
    const auto found = plans().find(key);
    return found == plans().end() ? nullptr : &found->second;
}

// A held tonic chord after the last bar, with a bell and a crash.
void addEnding(Score& score, const Composer& composer) {
    const int end = score.steps();
    Part& chord = score.addPart(Instrument::Pad, 0.6f, 0.0f);
    for (int pitch : composer.finalChord(0)) chord.notes.push_back(Note{end, 16, pitch, 0.6f});
    Part& bell = score.addPart(Instrument::Bell, 0.5f, 0.2f);
    for (int pitch : composer.finalChord(1)) bell.notes.push_back(Note{end, 16, pitch, 0.5f});
    Part& low = score.addPart(Instrument::Bass, 0.7f, 0.0f);
    low.notes.push_back(Note{end, 16, composer.finalChord(-2)[0], 0.9f});
    Part& drums = score.addPart(Instrument::Drums, 0.8f, 0.0f);
    drums.notes.push_back(Note{end, 1, Kick, 1.0f});
    drums.notes.push_back(Note{end, 8, Crash, 1.0f});
}

// Sets the level of both channels together, with a gentle rounding of the
// loudest peaks so that a few drum hits do not hold the whole track down.
void master(std::vector<Signal>& stereo) {
    float top = 0.0f;
    for (const Signal& s : stereo) top = std::max(top, s.peak());
    if (top <= 0.0f) return;
    const double drive = 1.6;
    const double norm = std::tanh(drive);
    for (Signal& s : stereo)
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = float(kPeak * std::tanh(drive * s[i] / top) / norm);
}

}  // namespace

bool SongBook::has(const std::string& name) {
    return findPlan(name) != nullptr;
}

SongPlan SongBook::plan(const std::string& name) {
    const SongPlan* p = findPlan(name);
    return p ? *p : SongPlan{};
}

std::vector<Signal> SongBook::make(const std::string& name) {
    const SongPlan* p = findPlan(name);
    if (!p) return {};
    const Composer composer(*p);
    Score score = composer.compose();
    const bool loop = name != "musicWinNoLoop";
    if (!loop) addEnding(score, composer);
    std::vector<Signal> stereo = score.render(loop, kEndingSeconds);
    for (Signal& s : stereo) {
        if (loop) {
            s.removeMean();
        } else {
            s.blockDc();
            s.fadeEdges(0.005, 1.5);
        }
    }
    master(stereo);
    if (!loop)
        for (Signal& s : stereo) s = s.withLead(kLeadFrames);
    return stereo;
}

}  // namespace mkaudio

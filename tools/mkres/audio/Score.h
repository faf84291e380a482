#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "Signal.h"
#include "SongPlan.h"

namespace mkaudio {

// One note of a part, in sixteenth-note steps from the start of the song.
struct Note {
    int step;
    int length;
    int pitch;  // MIDI note, or a Drum for the drum part
    float velocity;
};

struct Part {
    Instrument instrument;
    float gain;
    float pan;    // -1 left to 1 right
    double echo;  // level of a dotted-eighth echo, 0 for none
    std::vector<Note> notes;
};

// The sequencer: parts of notes on a grid of sixteenths, rendered to a stereo
// pair. A looping score is rendered onto circular signals exactly as long as
// the song, so whatever rings past the end sounds at the start.
class Score {
public:
    Score(double bpm, int steps) : _bpm(bpm), _steps(steps) {}

    Part& addPart(Instrument instrument, float gain, float pan, double echo = 0.0);

    int steps() const { return _steps; }
    int64_t stepFrames() const;
    int64_t frames() const { return stepFrames() * _steps; }

    // Left and right. A plain (not looping) render adds 'tailSeconds' after
    // the last step for the notes to ring out.
    std::vector<Signal> render(bool loop, double tailSeconds = 0.0) const;

private:
    Signal renderPart(const Part& part, bool loop, size_t frames) const;
    void renderNote(Signal& out, const Part& part, const Note& note, uint32_t seed) const;

    double _bpm;
    int _steps;
    // A deque, so that a part stays where it is while later parts are added.
    std::deque<Part> _parts;
};

}  // namespace mkaudio

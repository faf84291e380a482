/*
 * Turns parts of step-based notes into a left and a right signal. Rendering goes part by part: the
 * notes are laid into a mono buffer, echoes are added to it, and the result is panned into both
 * outputs. All positions derive from one whole-frame step length, so parts stay aligned and a
 * loop's length matches its grid. Note seeds depend only on the order of notes within a part,
 * which keeps repeated renders alike.
 */
#include "Score.h"

#include <algorithm>
#include <cmath>

#include "Voices.h"

namespace mkaudio {

Part& Score::addPart(Instrument instrument, float gain, float pan, double echo) {
    _parts.push_back(Part{instrument, gain, pan, echo, {}});
    return _parts.back();
}

// A beat is four steps. At 132 bpm a step is 2505.68 frames, rounded to 2506; rounding here,
// before multiplying by a step number, keeps the error equal for every part, though the real tempo
// shifts slightly.
int64_t Score::stepFrames() const {
    return std::lround(kRate * 60.0 / _bpm / 4.0);
}

std::vector<Signal> Score::render(bool loop, double tailSeconds) const {
    // The tail counts only for a plain render; a loop must stay exactly on the grid.
    const size_t length = size_t(frames()) + (loop ? 0 : size_t(std::lround(tailSeconds * kRate)));
    std::vector<Signal> stereo{Signal(length, loop), Signal(length, loop)};
    for (const Part& part : _parts) {
        const Signal mono = renderPart(part, loop, length);
        // Equal-power panning: the pan maps to an angle from 0 to a quarter turn. Pan 0 gives
        // about 0.707 on both sides, pan -1 gives 1 on the left and 0 on the right.
        const double angle = (std::clamp(part.pan, -1.0f, 1.0f) + 1.0) * M_PI / 4.0;
        stereo[0].mix(mono, 0, float(std::cos(angle) * part.gain));
        stereo[1].mix(mono, 0, float(std::sin(angle) * part.gain));
    }
    return stereo;
}

Signal Score::renderPart(const Part& part, bool loop, size_t frames) const {
    Signal out(frames, loop);
    // Every note takes a seed, even when its voice ignores it, so inserting a note changes the
    // seeds of those after it in the part.
    uint32_t seed = 1;
    for (const Note& note : part.notes) renderNote(out, part, note, seed++);
    if (part.echo <= 0.0) return out;
    // Three repeats a dotted eighth apart, each quieter.
    const Signal dry = out;
    // Repeats are mixed from the dry copy, so an echo is not echoed again. With echo 0.5 the
    // levels are 0.5, 0.25 and 0.125, at 3, 6 and 9 steps.
    const int64_t delay = stepFrames() * 3;
    double level = 1.0;
    for (int repeat = 1; repeat <= 3; ++repeat) {
        level *= part.echo;
        out.mix(dry, delay * repeat, float(level));
    }
    return out;
}

void Score::renderNote(Signal& out, const Part& part, const Note& note, uint32_t seed) const {
    const int64_t at = note.step * stepFrames();
    const double held = note.length * double(stepFrames()) / kRate;
    // For the drum part the pitch is a Drum number, so this frequency goes unused there.
    const double hz = voice::midiHz(note.pitch);
    const float v = note.velocity;
    switch (part.instrument) {
        case Instrument::SquareLead:
            voice::lead(out, at, held * 0.9, hz, v * 0.5f, Wave::Square, 0.5);
            break;
        case Instrument::PulseLead:
            voice::lead(out, at, held * 0.9, hz, v * 0.5f, Wave::Square, 0.22);
            break;
        case Instrument::SawLead:
            voice::lead(out, at, held * 0.9, hz, v * 0.45f, Wave::Saw);
            break;
        case Instrument::TriangleLead:
            voice::lead(out, at, held * 0.9, hz, v * 0.8f, Wave::Triangle);
            break;
        case Instrument::Bell:
            voice::bell(out, at, held + 0.8, hz, v * 0.6f, 3.5);
            break;
        case Instrument::Pluck:
            voice::pluck(out, at, held + 0.25, hz, v * 0.7f, seed);
            break;
        case Instrument::Bass:
            voice::bass(out, at, held * 0.85, hz, v);
            break;
        case Instrument::Pad:
            voice::pad(out, at, held, hz, v);
            break;
        case Instrument::Brass:
            voice::brass(out, at, held * 0.9, hz, v);
            break;
        case Instrument::Organ:
            voice::organ(out, at, held * 0.95, hz, v * 0.7f);
            break;
        case Instrument::Drums:
            // Drums ignore the note's length, and a pitch outside the listed values stays silent.
            switch (note.pitch) {
                case Kick:
                    voice::kick(out, at, v);
                    break;
                case Snare:
                    voice::snare(out, at, v * 0.8f, seed);
                    break;
                case ClosedHat:
                    voice::hat(out, at, v * 0.35f, false, seed);
                    break;
                case OpenHat:
                    voice::hat(out, at, v * 0.3f, true, seed);
                    break;
                case Clap:
                    voice::clap(out, at, v * 0.7f, seed);
                    break;
                case Crash:
                    voice::crash(out, at, v * 0.35f, seed);
                    break;
                case LowTom:
                    voice::tom(out, at, v * 0.8f, 95.0);
                    break;
                case HighTom:
                    voice::tom(out, at, v * 0.8f, 150.0);
                    break;
                case Jingle:
                    voice::jingle(out, at, v * 0.35f, seed);
                    break;
            }
            break;
    }
}

}  // namespace mkaudio

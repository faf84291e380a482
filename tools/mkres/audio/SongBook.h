#pragma once

#include <string>
#include <vector>

#include "Signal.h"
#include "SongPlan.h"

namespace mkaudio {

// The music: one plan per track, composed and rendered to a stereo pair. A
// looping track is exactly its bars long and joins its start; the track
// "musicWinNoLoop" plays the win theme once and ends on a held chord that
// fades to silence.
class SongBook {
public:
    static bool has(const std::string& name);
    static SongPlan plan(const std::string& name);
    // Left and right, peak-normalised; empty for an unknown name.
    static std::vector<Signal> make(const std::string& name);
};

}  // namespace mkaudio

#pragma once

#include <string>

#include "Signal.h"

namespace mkaudio {

// The sound effects and jingles by resource name, finished for use: a
// one-shot sound is free of offset and rises from and falls to silence; a
// looping sound is one circular period whose end joins its start. Both peak
// about 1 dB below full scale.
class SoundBook {
public:
    static bool has(const std::string& name);
    // An empty signal for an unknown name.
    static Signal make(const std::string& name, bool loop);
};

}  // namespace mkaudio

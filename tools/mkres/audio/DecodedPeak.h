#pragma once

#include <cstdint>
#include <vector>

namespace mkaudio {

// The largest sample magnitude of an Ogg Vorbis file once decoded; -1 when
// it cannot be decoded. Lossy coding rings around sharp edges, so a file
// peaks above the signal it was made from.
float decodedPeak(const std::vector<uint8_t>& file);

}  // namespace mkaudio

/*
 * Steps the xorshift state; a nonzero state never becomes zero.
 */
#include "Noise.h"

namespace mkaudio {

uint32_t Noise::bits() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return _state;
}

}  // namespace mkaudio

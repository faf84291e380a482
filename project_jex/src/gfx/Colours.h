#pragma once

#include "core/UColor.h"

// The colours that drawing code everywhere means by name: one definition
// each, so that a shade is changed in one place.
inline constexpr UColor kWhite{255, 255, 255, 255};
// Opaque white as a vertex's colour word: a texture drawn with it shows its
// own colours unchanged.
inline constexpr uint32_t kWhiteWord = kWhite.toWord();

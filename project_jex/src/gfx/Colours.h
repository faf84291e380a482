#pragma once

#include "core/UColor.h"

// The colours that drawing code everywhere means by name: one definition
// each, so that a shade is changed in one place.
inline constexpr UColor kWhite{255, 255, 255, 255};
inline constexpr UColor kBlack{0, 0, 0, 255};
// The translucent black that drop shadows under text and sprites are drawn in.
inline constexpr UColor kShadow{0, 0, 0, 64};
// Opaque white as a vertex's colour word: a texture drawn with it shows its
// own colours unchanged.
inline constexpr uint32_t kWhiteWord = kWhite.toWord();
inline constexpr uint32_t kBlackWord = kBlack.toWord();

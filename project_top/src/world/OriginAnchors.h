#pragma once

// The keypad codes of Skin::setOriginAnchor that the game's skins use, named
// once: the origin sits where the key sits on a numeric keypad.
// The bottom left corner: a frame grows up and to the right from its place.
inline constexpr int kAnchorBottomLeft = 1;
// The middle of the left edge: a strip or ray grows to the right from the
// point it hangs on, as a wing from the body or a beam from its gun.
inline constexpr int kAnchorLeftMiddle = 4;

#pragma once

#include <cstddef>

#include "core/UString.h"

// Text that a peer or server sent, made safe to show and store: bytes below
// 32 are removed (a glyph reference, the byte 31 and the two bytes that
// follow it, goes whole, so no half of it is left), and the text is cut to
// maxBytes. The result is only ever shown, never used as a format.
UString cleanPeerText(const UString& text, size_t maxBytes);

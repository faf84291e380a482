#pragma once

#include "core/UColor.h"
#include "core/UString.h"
#include "text/FloatingText.h"

// A bonus shown to the player who earned it: its name over its points, in
// the bonus's colour, rising slowly over the play field and fading out.
class BonusPopup : public FloatingText {
public:
    static constexpr double LIFETIME = 2.0;

    BonusPopup(const UString& first, const UString& second, UColor colour);
};

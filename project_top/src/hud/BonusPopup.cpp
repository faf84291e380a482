#include "hud/BonusPopup.h"

#include "shell/Global.h"

namespace {

FontQuad* popupFont() {
    return GLOBAL ? GLOBAL->_fontSmallOutline : nullptr;
}

UString twoLines(const UString& first, const UString& second) {
    return second.isEmpty() ? first : formatString("%s  %s", first.c_str(), second.c_str());
}

}  // namespace

BonusPopup::BonusPopup(const UString& first, const UString& second, UColor colour)
    : FloatingText(popupFont(), 0.0f, 120.0f, 0.0f, twoLines(first, second), colour, 0.0f, 24.0f,
                   0.0f, LIFETIME) {}

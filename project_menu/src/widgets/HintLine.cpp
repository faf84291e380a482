/*
 * Draws one centred line of small white text near the view's bottom edge, taking the height from
 * the camera at each call.
 */
#include "widgets/HintLine.h"

#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "shell/Global.h"

void HintLine::draw(const UString& text, bool bPlain) {
    FontQuad* small = GLOBAL ? GLOBAL->_fontSmall : nullptr;
    if (!small) return;
    // A half height of 300 gives y = -296.
    const float y = LIFT - Camera::halfHeight();
    const int flags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_LINE_DOWN;
    if (bPlain)
        small->drawTextAt(0.0f, y, 0.0f, kWhite, flags, text);
    else
        small->drawTextShadowedAt(0.0f, y, 0.0f, kWhite, flags, text, 0.0f, SHADOW_DROP, 0.0f,
                                  kBlack);
}

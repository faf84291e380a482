#include "bosses/BossFieldOfView.h"

#include "core/Jex.h"
#include "gfx/JexGraphics.h"

int32_t BossFieldOfView::width() {
    return JEX && JEX->_graphics ? JEX->_graphics->fovWidth : JexGraphics::Settings().fovWidth;
}

int32_t BossFieldOfView::height() {
    return JEX && JEX->_graphics ? JEX->_graphics->fovHeight : JexGraphics::Settings().fovHeight;
}

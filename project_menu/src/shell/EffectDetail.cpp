/*
 * Reduces the detail setting to yes-or-no answers, which differ only while GLOBAL is null.
 */
#include "shell/EffectDetail.h"

#include "shell/Global.h"

bool EffectDetail::isHigh() {
    return !GLOBAL || GLOBAL->_settings.detail > 0;
}

bool EffectDetail::isSetHigh() {
    return GLOBAL && GLOBAL->_settings.detail > 0;
}

int32_t EffectDetail::ringSegments() {
    return isHigh() ? 64 : 32;
}

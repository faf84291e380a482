/*
 * Passes the base strip an opaque green and a text looked up when the strip is made.
 */
#include "effects/SafeZoneStrip.h"

#include "core/Jex.h"
#include "language/Language.h"

SafeZoneStrip::SafeZoneStrip(float x, float y, float z, float radius)
    : WarningStrip(x, y, z, radius, UColor(0, 255, 0, 255),
                   JEX->_language->getText(TEXT_SAFEZONE)) {}

SafeZoneStrip::~SafeZoneStrip() {}

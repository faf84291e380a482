/*
 * Gives a warning strip its colour and its text, which is fetched through JEX, so JEX and its
 * language must exist first.
 */
#include "effects/DangerZoneStrip.h"

#include "core/Jex.h"
#include "language/Language.h"

DangerZoneStrip::DangerZoneStrip(float x, float y, float z, float radius)
    : WarningStrip(x, y, z, radius, UColor(255, 173, 0, 255),
                   JEX->_language->getText(TEXT_DANGERZONE)) {}

DangerZoneStrip::~DangerZoneStrip() {}

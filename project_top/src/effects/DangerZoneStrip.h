#pragma once

#include "effects/WarningStrip.h"

// An orange strip around a zone to avoid, "DANGER ZONE!".
class DangerZoneStrip : public WarningStrip {
public:
    DangerZoneStrip(float x, float y, float z, float radius);
    ~DangerZoneStrip() override;
};

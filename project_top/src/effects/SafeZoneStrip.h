#pragma once

#include "effects/WarningStrip.h"

// A green strip around a zone to head for, "SAFE ZONE".
class SafeZoneStrip : public WarningStrip {
public:
    SafeZoneStrip(float x, float y, float z, float radius);
    ~SafeZoneStrip() override;
};

#pragma once

#include "core/Packet.h"
#include "game/GameObject.h"

// An enemy's fan of light: it opens from its apex along its heading and
// ends once its progress, gained at the time factor per second, reaches 1.
class BulletTaperBeam : public GameObject {
    JEX_DECLARE_CLASS()

public:
    BulletTaperBeam() = default;

    void tick(double t, double dt) override;
    // The game object's state, then the spread, progress and time factor.
    void serializeState(Packet& packet) override;

    // Opens the beam on every peer; z does not travel.
    void construct(GameObject* enemyOwner, float x, float y, float z, float heading, float spread,
                   float timeFactor);
    void local_construct(Vec3 origin, float heading, float spread, float timeFactor);

    float _spread = 0.0f;
    float _progress = 0.0f;
    float _timeFactor = 0.0f;

protected:
    explicit BulletTaperBeam(const char* skinName);
};

class BulletTaperBeamGreen : public BulletTaperBeam {
    JEX_DECLARE_CLASS()

public:
    BulletTaperBeamGreen();
};

class BulletTaperBeamRed : public BulletTaperBeam {
    JEX_DECLARE_CLASS()

public:
    BulletTaperBeamRed();
};

class BulletTaperBeamYolk : public BulletTaperBeam {
    JEX_DECLARE_CLASS()

public:
    BulletTaperBeamYolk();
};

#pragma once

#include "core/ObjectRef.h"
#include "weapons/Bullet.h"
#include "world/SoundEmitter.h"

class Sound;
class TaperQuadStrip;

// An enemy's fan of light. It stands still with its apex at its position,
// opens along its heading over the first quarter of its life, stays open
// for the middle half and closes over the last quarter; its progress grows
// by the time factor per second. While open, the server strikes the first
// player circle inside the fan (or that crossed its centre line) once per
// frame, and it ends the beam when its life is over or the enemy that fired
// it is gone. Clients draw the fan as a tapered strip with a sliding texture
// and play its looping sound. The colour classes choose the look and sound.
class BulletTaperBeam : public Bullet {
    JEX_DECLARE_CLASS()

public:
    // The drawn strip's length.
    static constexpr float kLength = 1000.0f;

    BulletTaperBeam();
    ~BulletTaperBeam() override;

    void tick(double t, double dt) override;
    // The game object's state, then the spread, progress and time factor.
    void serializeState(Packet& packet) override;

    // Opens the beam on every peer; z does not travel.
    void construct(GameObject* enemyOwner, float x, float y, float z, float heading, float spread,
                   float timeFactor);
    void local_construct(GameObject* enemyOwner, Vec3 origin, float heading, float spread,
                         double timeFactor);

    // The fan's aperture at a progress, and whether the fan strikes then.
    float openingAngle(float progress) const;
    static bool isDamaging(float progress);

    Sound* _beamSound = nullptr;
    float _baseWidth = 0.0f;
    float _scrollSpeed = 0.0f;
    SoundEmitter _soundEmitter;
    ObjectRefTo<GameObject> _enemyOwner{this};
    float _spread = 0.0f;
    float _progress = 0.0f;
    double _timeFactor = 0.0;

protected:
    // For the colour classes: the sound, the widths and the strip made from
    // the named skin.
    void makeKind(const char* soundName, float baseWidth, float scrollSpeed, const char* skinName);

private:
    void strikeFirstPlayer(float aperture);

    TaperQuadStrip* _strip = nullptr;
};

// The sphere-ship boss's green beam.
class BulletTaperBeamGreen : public BulletTaperBeam {
    JEX_DECLARE_CLASS()

public:
    BulletTaperBeamGreen();
};

// The UFO bosses' turret beam.
class BulletTaperBeamRed : public BulletTaperBeam {
    JEX_DECLARE_CLASS()

public:
    BulletTaperBeamRed();
};

// The yolk-star boss's wide beam.
class BulletTaperBeamYolk : public BulletTaperBeam {
    JEX_DECLARE_CLASS()

public:
    BulletTaperBeamYolk();
};

#pragma once

#include <cstdint>

#include "anim/InterpolatedValue.h"
#include "enemies/Enemy.h"
#include "gfx/Renderable.h"

class Texture;

// The ordinary chicken: it flaps its wings, bobs, blinks, drops eggs straight
// down at random intervals, squawks and jolts when hit and dies in a puff of
// smoke with a death squawk. Health and points grow with the planet, its
// power-up chances with the campaign; one chicken in two hundred wears the
// special body and carries three gold coins.
class Chicken : public Enemy {
    JEX_DECLARE_CLASS()

public:
    static constexpr int SKIN_COUNT = 25;
    // The special body, which a chicken keeps once it has it.
    static constexpr int SPECIAL_SKIN = 24;

    // Cosmetic values from the process-wide generator; the wing texture and
    // the blink sprite, which must exist.
    Chicken();

    // Moves, flaps and bobs on every peer; wing frames on clients only.
    void tick(double t, double dt) override;
    // Wings, body, then the blink on high detail.
    void draw() override;
    // The enemy's state, the body skin and the banking bit. A skin outside
    // the body skins fails the packet.
    void serializeState(Packet& packet) override;
    // Attack timing, points, drop table and body skin.
    void netPostReplicate() override;
    void local_hit(float x, float y, float z, bool bLethal) override;
    void local_die(GameObject* fromObject) override;
    void local_attack(float x, float y, float z, int attackType) override;

    // Replicated operations: each runs here and on every peer.
    void construct();
    void setSkin(int skinEnum);
    void setBank(bool bBank);

    void local_construct();
    void local_setSkin(int skinEnum);
    void local_setBank(bool bBank);

    // The body skin of the current planet.
    static int skinForPlanet();
    void updateSkinEnum();

    // What the balloon chicken shares: the hit squawk, at most once per
    // 0.5 s of engine clock; the death effects on client copies; an egg
    // dropped straight down from (x, y).
    static void squawkOnHit(double& lastPluckTime, float x, float y, float z);
    static void showDeath(const Vec3& where, int smokeCount);
    static void layEgg(float x, float y, float z, const Vec3& soundAt);

    float _bodyScale = 1.0f;
    float _flapRate = 1.0f;
    float _blinkDuration = 0.0f;
    int32_t _skinEnum = 0;
    bool _bBank = false;
    double _lastPluckTime = 0.0;
    float _flapPhase = 0.0f;
    Texture* _wingTexture = nullptr;
    InterpolatedValue _hitBounce{2, 4.0f, true, false};
    Renderable _wings;
    Renderable _blink;
    double _blinkTimer = 0.0;
};

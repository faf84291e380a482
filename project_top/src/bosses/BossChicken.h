#pragma once

#include <cstdint>

#include "core/Packet.h"
#include "core/Vec3.h"
#include "enemies/Enemy.h"
#include "gfx/Renderable.h"

class CurvedQuadStrip;
class Texture;

// The giant chicken boss: one enemy drawn from a body, two flapping wings,
// two feet and a head. It glides in from above the screen, then roams a
// rectangle of the play field along curved paths to random points, bobbing,
// tilting into its flight and squashing as it goes, and drops eggs whenever
// the attack timer fires. A hit makes its head react, knocks feathers off and
// makes it squawk; its death is a large explosion that also clears every
// enemy shot in flight. The variants set the numbers.
//
// The sprites are members, drawn by the boss under its own world matrix.
// Roaming targets are the server's; the wing, foot and head animation and
// every effect are the clients'.
class BossChicken : public Enemy {
    JEX_DECLARE_CLASS()

public:
    // Sprites, masks and the initial attack delay; the head frames come from
    // the texture "chickenBossHeadXmas".
    BossChicken();
    ~BossChicken() override;

    void tick(double t, double dt) override;
    // Wings and feet behind the body, the head in front, then the enemy.
    void draw() override;
    // The enemy's state, the base position and the bob phase. A bob phase
    // read is wrapped into [0, 1); one that is not a number fails the packet.
    void serializeState(Packet& packet) override;
    // The sprites follow the boss's world matrix.
    void updateVisuals() override;
    void local_hit(float x, float y, float z, bool bLethal) override;
    void local_die(GameObject* fromObject) override;
    void local_attack(float x, float y, float z, int attackType) override;

    // Replicated operation: runs here and on every peer.
    void construct(float initialX);
    // The entry path from above the screen at initialX, the health, the bob
    // phase from the shared generator and the three hit circles.
    void local_construct(float initialX);

    // The wing's strip, 0 or 1 (the mirrored one).
    CurvedQuadStrip* wingStrip(int wing) const;
    // Gives the wing strip the texture of the named skin.
    void setWingTexture(int wing, const char* skinName);

    Vec3 _basePosition;
    float _roamLeft = -300.0f;
    float _roamTop = 300.0f;
    float _roamRight = 300.0f;
    float _roamBottom = -100.0f;
    float _pathSpeed = 0.0f;
    float _eggSpeedMin = 0.0f;
    float _eggSpeedMax = 0.0f;
    float _bossScale = 1.0f;
    int32_t _initialHealth = 0;
    float _bobPhase = 0.0f;
    Renderable _bodySprite;
    Renderable _wingSprites[2];
    Renderable _footSprites[2];
    Texture* _headTexture = nullptr;
    Renderable _headSprite;
    float _hitFlash = 0.0f;
    double _lastPluckTime = 0.0;
    double _lastFeatherTime = 0.0;

protected:
    // Sets the foot's skin, updating it only when it changes.
    void setFootSkin(int foot, const char* skinName);

private:
    void roamOnServer();
    void pose(double dt);
    void animateOnClient(double t, double dt);
    void knockFeathers(float x, float y, float z);
    void showDeath();
};

#pragma once

#include <cstdint>

#include "anim/InterpolatedVector.h"
#include "core/OwningRef.h"
#include "core/UString.h"
#include "gfx/Renderable.h"
#include "players/ExhaustSpaceship.h"
#include "players/SpeechBubble.h"
#include "world/GameObject.h"

class Texture;
class Weapon;

// The ship of one player: it flies at the bottom of the play field, carries
// the player's weapon, wears its attachments (the invincibility ring), dies,
// respawns and finally runs out of lives. Every peer holds a copy. The server
// moves it by the input that reaches it and decides collisions, deaths and
// state changes; the owning client flies its own copy at once by its delayed
// pointer and takes the server's position only while the player holds
// still; other clients ease it to each position the server sends. Only
// clients show its effects (explosion, overheat text, sounds, speech, flame).
//
// States: 1 waiting, 2 spawning (flying in, invincible), 3 playing, 4 killed,
// 5 out of lives in a game of several players. It is drawn in states 2 and 3;
// it fires and collides only in state 3.
class PlayerObject : public GameObject {
    JEX_DECLARE_CLASS()

public:
    enum State { SHIP_WAITING = 1, SHIP_SPAWNING, SHIP_PLAYING, SHIP_KILLED, SHIP_ZOMBIE };
    static constexpr float HIT_RADIUS = 18.0f;
    static constexpr float BANK_RATE = 4.0f;
    static constexpr double INVINCIBILITY_TIME = 3.0;
    // The damage a ram does to both sides.
    static constexpr int RAM_DAMAGE = 5000;

    PlayerObject();
    // Releases the attachment container, the weapon and the launcher.
    ~PlayerObject() override;

    void tick(double t, double dt) override;
    // Only in states 2 and 3: the body, its parts and its attachments.
    void draw() override;
    // The game object's state, the state machine, the parts it holds, the
    // reference position and the blaster. A state outside 1 to 5 fails the
    // packet.
    void serializeState(Packet& packet) override;
    // A ship flies for its player.
    bool requiresOwner() const override { return true; }
    // The circles go into the controller's ship list; the player's colours.
    void netPostReplicate() override;
    // Kills a ship in play that is not invincible, whatever the amount.
    int takeDamage(GameObject* fromObject, int amount, int damageType, Vec3 location,
                   HitCircle* areaHit) override;
    void local_onStateChange() override;
    // A ram: heavy damage to both.
    void local_collide(HitCircle* myAreaHit, HitCircle* otherAreaHit) override;

    // The weapon type and power level, for a solo game's saved game; the
    // level read is capped by the profile's remembered level.
    virtual void serializeSavegame(int saveType, Packet& packet);
    virtual void local_say(int textID, UString text, double forcedLife);
    virtual void local_move(float x, float y, float z, bool bStill);

    // Senders of the ship's remote calls.
    void setOwner(PlayerInfo* owner);
    void setWeapon(int weaponType, int powerLevel);
    void say(int textID, const UString& text, double forcedLife);
    void kickback(float magnitude, float speed);
    void move(float x, float y, bool bStill);
    void setRefPosition(float x, float y);
    void setBlaster(float value);
    void setBlasterRecharging(bool bRecharging);

    // Their bodies.
    void local_setOwner(PlayerInfo* owner);
    void local_setWeapon(int weaponType, int powerLevel);
    void local_kickback(float magnitude, float speed);
    void local_moveTo(Vec3 p, bool bStill);
    void local_setRefPosition(Vec3 p);
    void local_setBlaster(float value);
    void local_setBlasterRechargeRate(float rate);
    void local_setBlasterRecharging(bool bRecharging);

    // A new, registered super weapon launcher of the owner. The launchers sit
    // above the ship that carries them, so their maker is installed while the
    // program starts (weapons/WeaponMakers.cpp); returns true, for use in a
    // static initialiser.
    using SuperWeaponMaker = JexBase* (*)(PlayerInfo* owner);
    static bool installSuperWeaponMaker(SuperWeaponMaker maker);

    // In play and, unless told to ignore it, not overheated.
    bool mayFire(bool bIgnoreOverheat) const;
    // A live attachment grants invincibility.
    bool isInvincible() const;
    Weapon* weapon() const;
    // The vertical recoil offset now.
    float kickbackOffset() const;
    // The banking frame for a bank in [-1, 1] and the texture's frame count:
    // the frame, and whether it is mirrored.
    static int bankFrame(float bank, int frames, bool& bMirrored);

    float _blaster = 1.0f;
    float _blasterRechargeRate = 0.35f;
    bool _bBlasterRecharging = false;
    OwningRefTo<Weapon> _weapon{this};
    float _minX;
    float _maxY;
    float _maxX;
    float _minY;
    Renderable _sprite;
    // The missile launcher, once the player has one.
    OwningRefTo<JexBase> _superWeapon{this};
    // A bare container of the ship's attachments.
    OwningRefTo<JexBase> _attachments{this};
    ExhaustSpaceship _exhaust;
    Renderable _wingTrailLeft;
    Renderable _wingTrailRight;
    Renderable _predictorSprite;
    float _bank = 0.0f;
    Texture* _shipTexture;
    Vec3 _refPosition;
    InterpolatedVector _networkPredictor;
    float _kickbackSpeed = 0.0f;
    float _kickbackFactor = 0.0f;
    float _kickbackMagnitude = 0.0f;
    SpeechBubble _speechBubble{0};

private:
    // Only a hostile server takes a ship's player record without the ship:
    // with nobody to fly it, the ship stays idle where it is, and says so
    // once.
    bool hasLostItsPlayer();
    void tickServer();
    void tickClient(double t, double dt);
    void clampRefPosition();
    void placeAtRefPosition();
    void checkOverheat();
    void bankAndFrame(double dt);
    void placeWingTrails();
    void placeSpeechBubble();
    void applyPlayerColour();
    void setCirclesActive(bool bActive);
    void spawnInvincibilityRing();
    void enterSpawning();
    void enterKilled();
    void enterZombie();
    void showDeath() const;
    void drawAttachments(bool bBehind);

    bool _bLostPlayerReported = false;
};

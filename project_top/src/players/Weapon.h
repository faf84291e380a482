#pragma once

#include <cstdint>

#include "core/PeerInt.h"
#include "world/GameObject.h"
#include "world/WeaponType.h"

class PlayerObject;

// The primary gun of a player ship. The ship owns one weapon at a time,
// ticks it and draws it; the weapon is no child of the object tree. On the
// server the weapon turns its owner's fire button into shots: a new press
// fires at once at half cost when the last shot is at least _pressInterval
// old, a held button fires once per _period of held frame time at full cost,
// and every shot lowers the ship's blaster charge. A shot is the fire call,
// which every peer runs; each weapon type's body makes its projectiles.
// The power level selects each type's fire pattern.
class Weapon : public GameObject {
    JEX_DECLARE_CLASS()

public:
    Weapon();

    // A new, unregistered weapon of the type; a type outside 0 to 6 is fatal.
    // The concrete weapons sit above the ship that carries them, so their
    // maker is installed while the program starts (weapons/WeaponMakers.cpp).
    static Weapon* createByType(int weaponType);
    using Maker = Weapon* (*)(int weaponType);
    // Returns true, for use in a static initialiser.
    static bool installMaker(Maker maker);

    // The trigger logic on the server, then the engine tick on every peer.
    void tick(double t, double dt) override;
    // The game object's state, the power level and the cost.
    void serializeState(Packet& packet) override;
    // Its shots and beams are made for its player.
    bool requiresOwner() const override { return true; }

    // One shot decided on the server: the fire call from the ship's position.
    virtual void shoot();
    virtual void onTriggerPressed() {}
    virtual void onTriggerReleased() {}
    // The fire call's body: the type's projectiles; none in the base.
    virtual void local_fire(float x, float y, float z) {}
    // Stores the level; a solo game's server remembers a level above 0 in
    // the profile.
    virtual void local_setPowerLevel(int level);

    // Senders of the weapon's remote calls.
    void setOwner(PlayerInfo* owner);
    void fire(float x, float y, float z);
    void setPowerLevel(int level);

    // Their bodies.
    void local_setOwner(PlayerInfo* owner);
    void local_fireAt(Vec3 origin);

    PlayerObject* ownerShip() const;

    int32_t _weaponType = WEAPON_NONE;
    double _period = 1.0;
    double _pressInterval = 0.1;
    double _lastShotTime = 0.0;
    double _holdTime = 0.0;
    float _cost = 0.0f;
    bool _bTriggerHeld = false;
    PeerInt _powerLevel{-1};

protected:
    // The type, its period and its cost.
    void paceAs(int weaponType);

private:
    void pullTrigger(double t, double dt);
};

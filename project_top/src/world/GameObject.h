#pragma once

#include <cstdint>

#include "campaign/PlayerInfo.h"
#include "core/JexBase.h"
#include "core/MemberContainer.h"
#include "core/ObjectRef.h"
#include "core/Vec3.h"
#include "gfx/Renderable.h"

class HitCircle;
class PlayField;
class Sound;

// The base of everything that takes part in play: enemies, bosses, enemy
// groups, player ships, projectiles, collectibles and ship attachments. On
// top of drawing it carries a dormant flag that hides it from collision
// scans, three damage-type masks, a point value scaled by difficulty, its hit
// circles, the player that owns it, a heading and a replicated state-change
// protocol. The server decides what changes play; the bodies named local_*
// run on the server and on every client.
//
// State changes: gotoState asks every peer for a state; with a delay only the
// server counts down, and when the change happens there it tells every peer
// the new state number and then runs local_onStateChange everywhere. So
// local_onStateChange runs exactly once per change on every peer, after the
// state number has been set there.
class GameObject : public Renderable {
    JEX_DECLARE_CLASS()

public:
    // The difficulty factors of the points of a kill, by difficulty.
    static constexpr int kPointFactors[3] = {1, 3, 9};

    GameObject();
    // Clears the owner and releases the hit circles (on every peer while the
    // role has its root, without one on this peer only), whose references in
    // the circle lists clear themselves.
    ~GameObject() override;

    // The object itself, then its live children in order.
    void draw() override;
    // Children, owner, placement, heading, dormancy and the circles. Read,
    // position z is 0, rotations about x and y are 0 and scale z is 1.
    void serializeState(Packet& packet) override;
    // The transform, then every live hit circle, which keeps its old centre
    // as the previous one: swept tests cover the move between two updates.
    void updateVisuals() override;
    // On the peer where a change takes effect: the new state number and then
    // local_onStateChange go to every peer.
    void onStateChange() override;

    // The base points times 1, 3 or 9 by the game's difficulty.
    virtual int calcPoints();
    // The bits of a hit's damage type, which the struck object tests against
    // its immune, resistant and weak masks; eggs, enemy shots, beams and the
    // missile and mine blasts carry none.
    enum DamageType : uint32_t {
        DAMAGE_RAM = 0x01,
        // Ion shots, gatling bullets and laser rays.
        DAMAGE_SHOT = 0x02,
        DAMAGE_LIGHTNING = 0x04,
        // Neutron shots and plasma.
        DAMAGE_PLASMA = 0x08,
        DAMAGE_FORK = 0x10,
    };

    // The damage dealt; the base ignores every hit.
    virtual int takeDamage(GameObject* fromObject, int amount, int damageType, Vec3 location,
                           HitCircle* areaHit);
    virtual void local_setDormant(bool bDormant);
    // Where derived classes put their state machines; runs on every peer.
    virtual void local_onStateChange() {}
    // The reaction to one of this object's circles touching another circle.
    virtual void local_collide(HitCircle* myAreaHit, HitCircle* otherAreaHit) {}

    // Replicated operations: each runs here and on every peer.
    using Renderable::collide;
    void setOwner(PlayerInfo* owner);
    void setDormant(bool bDormant);
    void setPosition(float x, float y, float z);
    void collide(HitCircle* myAreaHit, HitCircle* otherAreaHit);
    void sendStateChange();

    void local_setOwner(PlayerInfo* owner);
    void local_setPosition(Vec3 position);

    // The owning player, or null: its record may go, or a peer may take it
    // away, and every user copes with none.
    PlayerInfo* getOwner() const;
    // Objects that cannot be without an owner refuse a call or a state that
    // takes it away.
    virtual bool requiresOwner() const { return false; }
    // The state changes on every peer after delay seconds (see above).
    void gotoState(int state, double delay);
    // _heading and _headingVector together.
    void setHeading(float heading);
    // A new circle of this object, made the one way every peer makes it:
    // registered, attached at the offset, its hooks run, then added to
    // _hitCircles. Call it inside a body that runs on every peer.
    HitCircle* addHitCircle(float x, float y, float radius);
    // On the server: each active circle of this object reports the first
    // target among the enemies' circles that it touches along its last move,
    // through collide.
    void checkCollisions();
    // Appends an entry referring to each live circle of this object to list.
    void registerHitCircles(JexBase* list);

    // Client-side sound effects, played only by the role that plays sounds
    // (see ClientSoundScope) and never on the server: the sound at its own
    // random pitch, or panned by position at a pitch between 1 + pitchMin
    // and 1 + pitchMax.
    static void playSound(Sound* sound);
    static void playSoundAt(Sound* sound, Vec3 position, float pitchMin, float pitchMax);

    // The current role's play field; fatal when there is none.
    static PlayField* playField();

    bool _bDormant = false;
    uint32_t _immuneMask = 0;
    uint32_t _resistMask = 0;
    uint32_t _weakMask = 0;
    int32_t _points = 0;
    // The hit circles as children; a plain local container, never registered.
    MemberContainer _hitCircles{this};
    ObjectRefTo<PlayerInfo> _owner{this};
    float _heading = 0.0f;
    Vec3 _headingVector;

private:
    void readHitCircles(Packet& packet);
};

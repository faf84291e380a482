#pragma once

#include <cstdint>

#include "core/UString.h"
#include "core/Vec3.h"
#include "shell/CareerStats.h"

class GameObject;
class JexBase;

// What the objects in play reach of the game around them: the eight layers
// by name, the circle lists that collisions walk, the wave's statistics, the
// planet, the difficulty and the game's progress, and the few acts on the
// whole field. The game controller implements it; the references name the
// controller's own members, so nothing is copied.
class PlayField {
public:
    // The planets are numbered from 0 to this.
    static constexpr int LAST_PLANET = 13;

    PlayField(const PlayField&) = delete;
    PlayField& operator=(const PlayField&) = delete;

    // Replicated: the camera of the background and of the field shakes.
    virtual void shake(float magnitude, float duration) = 0;
    // Replicated: every enemy in play takes the damage once.
    virtual void damageAllEnemies(GameObject* fromObject, int amount, int damageType,
                                  Vec3 location) = 0;
    // Replicated: a message line shown only on the given host.
    virtual void setHostMessage(uint32_t hostUID, int messengerI, int textID,
                                const UString& message, float duration) = 0;
    // Inside a body that runs on every peer: count wandering chickens join the
    // wave layer, waiting just outside the view, batchSize of them in play at
    // a time.
    virtual void addChickenBatch(int count, int batchSize) = 0;
    virtual bool isWaveRunning() const = 0;
    // How far the background has gone into hyperspace, 0 to 1.
    virtual float hyperspaceLevel() const = 0;

    JexBase* const& enemyShotLayer;
    JexBase* const& collectibleLayer;
    JexBase* const& lowEffectLayer;
    JexBase* const& waveLayer;
    JexBase* const& playerShotLayer;
    JexBase* const& midEffectLayer;
    JexBase* const& shipLayer;
    JexBase* const& topEffectLayer;
    JexBase& enemyCircles;
    JexBase& shipCircles;
    CareerStats& waveStats;
    const int32_t& planet;
    const int32_t& difficulty;
    const float& gameProgress;

protected:
    // Binds the references to the implementer's members of the same names;
    // they need not be built yet, only their places are taken.
    template <typename Implementer>
    explicit PlayField(Implementer& field)
        : enemyShotLayer(field.enemyShotLayer),
          collectibleLayer(field.collectibleLayer),
          lowEffectLayer(field.lowEffectLayer),
          waveLayer(field.waveLayer),
          playerShotLayer(field.playerShotLayer),
          midEffectLayer(field.midEffectLayer),
          shipLayer(field.shipLayer),
          topEffectLayer(field.topEffectLayer),
          enemyCircles(field.enemyCircles),
          shipCircles(field.shipCircles),
          waveStats(field.waveStats),
          planet(field.planet),
          difficulty(field.difficulty),
          gameProgress(field.gameProgress) {}
    ~PlayField() = default;
};

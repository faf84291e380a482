#pragma once

#include <cstdint>

#include "gfx/Context.h"
#include "shell/CareerStats.h"

// The replicated controller of one game: every role holds a copy as a child
// of the root object. It owns the play field's eight layers, into which every
// game object of the session goes, the circle lists that collisions walk,
// the campaign counters and the current wave's statistics.
class GameController : public Context {
    JEX_DECLARE_CLASS()

public:
    static constexpr int MAX_DIFFICULTY = 2;
    static constexpr int LAST_PLANET = 13;
    static constexpr int MAX_WAVE_IN_PLANET = 9;
    static constexpr int LAST_WAVE = 121;

    // The layers, the campaign counters and the wave's health and damage
    // totals. Counters read from a peer are range-checked: a value outside
    // its range fails the packet.
    void serializeState(Packet& packet) override;

    // Builds the layers on every peer.
    void construct();
    void local_construct();

    // The layers in drawing order; each is a registered plain container.
    JexBase* collectibleLayer = nullptr;
    JexBase* enemyShotLayer = nullptr;
    JexBase* lowEffectLayer = nullptr;
    JexBase* waveLayer = nullptr;
    JexBase* playerShotLayer = nullptr;
    JexBase* midEffectLayer = nullptr;
    JexBase* shipLayer = nullptr;
    JexBase* topEffectLayer = nullptr;

    // Entries that refer to the hit circles of every enemy and of every
    // player ship; local to each peer, never registered.
    JexBase enemyCircles;
    JexBase shipCircles;

    // The current wave's statistics.
    CareerStats waveStats;

    int32_t wave = 0;
    int32_t planet = 0;
    int32_t waveInPlanet = 0;
    int32_t difficulty = 0;
    float gameProgress = 0.0f;

private:
    // Creates a layer, registers it and appends it to the controller.
    JexBase* createLayer();
    void reportSavedGame();
};

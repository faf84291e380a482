#pragma once

#include <cstdint>

#include "core/UString.h"
#include "core/Vec3.h"
#include "enemies/Chicken.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "world/Messenger.h"
#include "world/ReplicatedSpawn.h"

class AnimatorMoveTo;
class AnimatorPath;
class GameController;

// What every wave builder shares: the view's half sizes, the shared random
// generator, titles and zones; replicated objects are made through
// ReplicatedSpawn.
// Builders run inside a body that executes on the server and on every
// client, so each peer makes the same objects in the same order, under the
// same UIDs, with the same draws.
//
// Coordinates: origin at the view's centre, x right, y up; W and H are half
// the view's width and height, halved as integers.
class WaveFrame {
public:
    // Reads the view size and the current role now.
    explicit WaveFrame(GameController& controller);

    // A chicken of the class (a Chicken or a kind of it), constructed and
    // announced; its setters follow.
    template <class T = Chicken>
    T* chicken() const {
        T* bird = ReplicatedSpawn::make<T>();
        bird->construct();
        return ReplicatedSpawn::announce(bird);
    }

    // A path step at the speed, announced; its points follow.
    AnimatorPath* path(float speed, bool bTimeBased) const;
    // A straight move to (x, y), announced.
    AnimatorMoveTo* moveTo(float speed, bool bTimeBased, float x, float y) const;
    // Makes the step end fully attached to the group (every peer sets it
    // itself) and appends it to the enemy's motion.
    static void joinFormation(Enemy& enemy, AnimatorPath* path);
    // Appends a step to the enemy's motion.
    static void addStep(Enemy& enemy, JexBase* step);

    float getF(float x) const { return _role.netRandom.getF(x); }
    int getI(int n) const { return static_cast<int>(_role.netRandom.getI(n)); }

    // A title of the current language for 3 seconds.
    void title(Messenger line, int textID) const;
    // "Wave %d" with the global wave number.
    void waveTitle(Messenger line) const;
    void zone(float x, float y, float radius, bool bSafe) const;

    GameController& controller() const { return _controller; }

    // The view's size, its half width and half height, and a quarter of
    // its width.
    const int fovWidth;
    const int fovHeight;
    const int W;
    const int H;
    const int F;

private:
    GameController& _controller;
    NetRole& _role;
};

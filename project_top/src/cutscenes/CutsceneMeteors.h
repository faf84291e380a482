#pragma once

#include "cutscenes/ContextCutscene.h"

class PropAsteroid;
class PropSpaceship;

// The scene after the ninth star system: a burning meteor strikes the ship
// and bursts, the pilot grumbles about his windshield, and a field of
// meteors rushes in as the narrator shouts to run.
class CutsceneMeteors : public ContextCutscene {
public:
    // The meteors of the field at the end.
    static constexpr int FIELD_SIZE = 75;

    CutsceneMeteors();
    void tickContents(double t, double dt) override;

    ObjectRefTo<PropSpaceship> _ship{this};
    // The meteor that strikes the ship, while it flies.
    ObjectRefTo<PropAsteroid> _meteor{this};

private:
    void impact();
    void meteorField();
    void flights(double t);
};

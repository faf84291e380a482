#pragma once

#include "enemies/Chicken.h"

// A chicken whose server copy, whenever its motion has run out of steps,
// adds a curved leg toward a random point of the screen or toward a random
// living player's ship.
class ChickenWanderer : public Chicken {
    JEX_DECLARE_CLASS()

public:
    void tick(double t, double dt) override;

private:
    // Adds the curved leg from where the motion left the chicken to its next
    // target.
    void wander();
    Vec3 chooseTarget() const;
};

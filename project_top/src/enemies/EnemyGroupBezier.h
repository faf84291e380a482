#pragma once

#include "enemies/EnemyGroup.h"

// A group that wanders: whenever its own motion has run out of steps, the
// server adds a curved leg from where it is, along its heading, to a random
// point of a box. Its members fly in its frame, so the whole formation
// travels and turns with it.
class EnemyGroupBezier : public EnemyGroup {
    JEX_DECLARE_CLASS()

public:
    // On the server the next leg when none is left, then the group's tick.
    void tick(double t, double dt) override;

    // The set-up call, in place of the group's construct call.
    void setPath(float speed, bool bTimeBased, float tangentLength, float minX, float maxX,
                 float minY, float maxY);
    void local_setPath(float speed, bool bTimeBased, float tangentLength, float minX, float maxX,
                       float minY, float maxY);

    float _bezierSpeed = 0.0f;
    bool _bBezierTimeBased = false;
    float _tangentLength = 0.0f;
    float _minX = 0.0f;
    float _maxX = 0.0f;
    float _minY = 0.0f;
    float _maxY = 0.0f;

private:
    void addLeg();
};

/*
 * Rotates model vectors into view space with sines and cosines computed once in the constructor;
 * view adds the scale to what turn returns, and the picture centre is left to pictureX and
 * pictureY.
 */
#include "draw/Projection.h"

#include <cmath>

#include "core/MathConstants.h"

Vec3d Vec3d::normalised() const {
    const double length = std::sqrt(dot(*this));
    // A zero vector comes back unchanged instead of dividing by 0.
    return length > 0.0 ? *this * (1.0 / length) : *this;
}

// The model's front is +y, already up the picture, so a heading of pi/2 means no turn. A squash of
// 0.6 gives a lift of 0.8; the clamp keeps the root real when squash exceeds 1.
Projection::Projection(double centreX, double centreY, double scale, double heading, double squash,
                       double roll)
    : _centreX(centreX),
      _centreY(centreY),
      _scale(scale),
      _cosTurn(std::cos(heading - kPiDouble / 2)),
      _sinTurn(std::sin(heading - kPiDouble / 2)),
      _squash(squash),
      _lift(std::sqrt(std::max(0.0, 1.0 - squash * squash))),
      _cosRoll(std::cos(roll)),
      _sinRoll(std::sin(roll)) {}

// Roll, heading and tilt must stay in this order, as each works on the axes left by the one
// before.
Vec3d Projection::turn(const Vec3d& d) const {
    const double rolledX = d.x * _cosRoll + d.z * _sinRoll;
    const double rolledZ = -d.x * _sinRoll + d.z * _cosRoll;
    const double x = rolledX * _cosTurn - d.y * _sinTurn;
    const double y = rolledX * _sinTurn + d.y * _cosTurn;
    return {x, y * _squash + rolledZ * _lift, rolledZ * _squash - y * _lift};
}

Vec3d Projection::view(const Vec3d& model) const {
    return turn(model) * _scale;
}

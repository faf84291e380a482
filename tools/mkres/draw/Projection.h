#pragma once

// A point or direction in three dimensions.
struct Vec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Vec3d operator+(const Vec3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3d operator-(const Vec3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3d operator*(double k) const { return {x * k, y * k, z * k}; }
    double dot(const Vec3d& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3d cross(const Vec3d& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    Vec3d normalised() const;
};

// How a small model is seen: the model's axes are x to its right, y forward
// and z up. It is rolled about its forward axis, turned so that its front
// points in a picture direction, and seen from above at a tilt, without
// perspective. View space has x to the right, y up the picture and z towards
// the viewer; the picture has y downwards.
class Projection {
public:
    // heading: the picture direction of the model's front, counter-clockwise
    // from the right with y up (pi/2 points up the picture). squash: how much
    // the ground plane is flattened, 1 seen straight from above. roll: turns
    // the model's right side away from the viewer when positive.
    Projection(double centreX, double centreY, double scale, double heading, double squash = 1.0,
               double roll = 0.0);

    Vec3d view(const Vec3d& model) const;
    // A direction, without the scale.
    Vec3d turn(const Vec3d& direction) const;
    double pictureX(const Vec3d& viewPoint) const { return _centreX + viewPoint.x; }
    double pictureY(const Vec3d& viewPoint) const { return _centreY - viewPoint.y; }

private:
    double _centreX;
    double _centreY;
    double _scale;
    double _cosTurn, _sinTurn;
    double _squash, _lift;
    double _cosRoll, _sinRoll;
};

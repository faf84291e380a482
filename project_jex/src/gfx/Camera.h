#pragma once

#include "core/JexBase.h"
#include "core/Vec3.h"
#include "gfx/ViewRect.h"

// The perspective view of one context. By default one world unit is one
// logical pixel at depth 0, the origin is at the centre of the screen, x runs
// to the right and y upwards. The view lives in the projection matrix, so the
// modelview matrix stays free for the objects.
class Camera : public JexBase {
    JEX_DECLARE_CLASS()

public:
    Camera();
    ~Camera() override;

    // Puts the applied eye and target on whole pixels of the view offset.
    void tick(double t, double dt) override;
    // Sets the projection (apply).
    void draw() override;
    // Subclasses animate the camera here, after the context's contents ticked.
    virtual void postTick(double t, double dt) {}

    void apply();
    // The part of the plane at depth z that the view shows.
    ViewRect getVisibleRect(float z) const;
    static ViewRect getVisibleRectAt(float z, float targetX, float targetY, float eyeZ);
    // World units covered by one logical pixel at depth z.
    float getDepthScale(float z) const;
    // Logical pixels from the left and bottom edges to the world, and back.
    Vec3 screenToWorld(float x, float y, float z) const;
    Vec3 worldToScreen(float x, float y, float z) const;

    // The logical screen of the graphics device in whole units: 800 x 600
    // without one (so that cameras work in headless runs) or where its
    // configured size is not positive.
    static float fovWidth();
    static float fovHeight();
    // Half the logical screen, rounded toward zero to whole units. The
    // field's edges and the places of the game and its scenes have always
    // stood there, so every peer and recording finds them as before.
    static float halfWidth();
    static float halfHeight();
    // A quarter of it, rounded toward zero likewise.
    static float quarterWidth();
    static float quarterHeight();
    static float aspect();
    // The device's offset of the view along x (0) or y (1); 0 without one.
    static float viewOffset(int axis);

    Vec3 _eye;
    Vec3 _target;
    Vec3 _appliedEye;
    Vec3 _appliedTarget;
    float _roll = 0.0f;
};

/*
 * Computes the view of a context and converts points between the logical screen and the world. The
 * wanted _eye and _target are turned by tick into the applied pair, which apply loads into the
 * projection matrix, so a change shows only after the next tick. The screen's size, aspect and
 * offset come from the current graphics device or its default settings.
 */
#include "gfx/Camera.h"

#include <GL/gl.h>

#include <cmath>

#include "core/Jex.h"
#include "core/Matrix4.h"
#include "gfx/JexGraphics.h"

JEX_REGISTER_CLASS_BY_NAME(Camera, "Camera", JexBase, Creation::NONE);

namespace {

// The logical screen's sides as the device read them, or their defaults
// without a device.
int widthUnits() {
    const JexGraphics* graphics = JexGraphics::current();
    return graphics ? graphics->fovWidth : JexGraphics::Settings().fovWidth;
}

int heightUnits() {
    const JexGraphics* graphics = JexGraphics::current();
    return graphics ? graphics->fovHeight : JexGraphics::Settings().fovHeight;
}

}  // namespace

float Camera::viewOffset(int axis) {
    const JexGraphics* graphics = JexGraphics::current();
    return graphics ? graphics->viewOffset[axis] : 0.0f;
}

float Camera::fovWidth() {
    return float(widthUnits());
}

float Camera::fovHeight() {
    return float(heightUnits());
}

float Camera::halfWidth() {
    return float(widthUnits() / 2);
}

float Camera::halfHeight() {
    return float(heightUnits() / 2);
}

float Camera::quarterWidth() {
    return float(widthUnits() / 4);
}

float Camera::quarterHeight() {
    return float(heightUnits() / 4);
}

float Camera::aspect() {
    const JexGraphics::Settings defaults;
    const JexGraphics* graphics = JexGraphics::current();
    return graphics ? graphics->aspect : float(defaults.fovHeight) / float(defaults.fovWidth);
}

// The eye stands half a screen width in front of depth 0, which gives the scale of one: for a
// width of 800, getDepthScale(0) is 400 / 400.
Camera::Camera()
    : _eye(0.0f, 0.0f, -fovWidth() * 0.5f),
      _appliedEye(viewOffset(0), viewOffset(1), _eye.z),
      _appliedTarget(viewOffset(0), viewOffset(1), 0.0f) {}

Camera::~Camera() {}

void Camera::tick(double, double) {
    // Only x and y lose their fraction, toward zero: 10.7 becomes 10 and -10.7 becomes -10. Depth
    // stays exact.
    _appliedEye =
        Vec3(viewOffset(0) + std::trunc(_eye.x), viewOffset(1) + std::trunc(_eye.y), _eye.z);
    _appliedTarget = Vec3(viewOffset(0) + std::trunc(_target.x),
                          viewOffset(1) + std::trunc(_target.y), _target.z);
}

void Camera::draw() {
    apply();
}

void Camera::apply() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Left and right are swapped because the view looks toward greater z, where x would otherwise
    // run to the left. With a half width of 1 at distance 1, the visible half width equals the
    // distance from the eye.
    glFrustum(1.0, -1.0, -aspect(), aspect(), 1.0, 999999.0);
    lookAt(_appliedEye, _appliedTarget, Vec3(std::sin(_roll), std::cos(_roll), 0.0f));
    glMatrixMode(GL_MODELVIEW);
}

ViewRect Camera::getVisibleRect(float z) const {
    return getVisibleRectAt(z, _target.x, _target.y, _eye.z);
}

ViewRect Camera::getVisibleRectAt(float z, float targetX, float targetY, float eyeZ) {
    const float d = z - eyeZ;
    // With the eye at -400, the target at the origin and an aspect of 0.75, depth 0 shows -400 to
    // 400 across and 300 down to -300.
    return ViewRect{targetX - d, targetY + d * aspect(), targetX + d, targetY - d * aspect()};
}

float Camera::getDepthScale(float z) const {
    return (z - _appliedEye.z) / (fovWidth() * 0.5f);
}

Vec3 Camera::screenToWorld(float x, float y, float z) const {
    const float s = getDepthScale(z);
    const float h = _appliedTarget.z - _eye.z;
    return Vec3(s * x + (_target.x - h), s * y + (_target.y - h * aspect()), z);
}

Vec3 Camera::worldToScreen(float x, float y, float z) const {
    // The inverse of screenToWorld; z must differ from the applied eye's depth, where the scale is
    // 0.
    const float s = getDepthScale(z);
    const float h = _appliedTarget.z - _eye.z;
    return Vec3((x - (_target.x - h)) / s, (y - (_target.y - h * aspect())) / s, z);
}

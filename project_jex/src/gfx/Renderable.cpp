/*
 * Turns an object's placement into a cached matrix and bounding circle, then uses them for
 * culling, drawing and hit tests. The setters end in updateVisuals(), which builds the matrix
 * before the bounds because the bounds are measured through it. draw() tests visibility against
 * the current camera, loads the matrix and hands over to the skin. Code that writes the placement
 * members directly must call updateVisuals() itself, or drawing and collisions keep using the old
 * values.
 */
#include "gfx/Renderable.h"

#include <GL/gl.h>

#include <cmath>

#include "core/ErrorManager.h"
#include "core/FieldTable.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "core/Property.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/Context.h"
#include "gfx/JexGraphics.h"
#include "gfx/Skin.h"
#include "gfx/Vertex.h"
#include "gfx/VertexBuffer.h"

JEX_REGISTER_CLASS_BY_NAME(Renderable, "Renderable", JexBase, Creation::NONE);

namespace {

// Matrices are column-major as OpenGL expects, so the translation sits in elements 12 to 14.
Matrix4 translation(const Vec3& v) {
    Matrix4 m;
    m[12] = v.x;
    m[13] = v.y;
    m[14] = v.z;
    return m;
}

// The depth factor is the x component, as for every scale of a drawable.
Matrix4 scaling(const Vec3& s) {
    Matrix4 m;
    m[0] = s.x;
    m[5] = s.y;
    m[10] = s.x;
    return m;
}

// A right-handed rotation by angle radians about axis 0 (x), 1 (y) or 2 (z).
Matrix4 rotation(int axis, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Axis 2 gives a = 0 and b = 1, so m[0] = c, m[1] = s, m[4] = -s and m[5] = c, which turns x
    // towards y.
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    Matrix4 m;
    m[4 * a + a] = c;
    m[4 * a + b] = s;
    m[4 * b + a] = -s;
    m[4 * b + b] = c;
    return m;
}

bool isUnit(const Vec3& v) {
    return v.x == 1.0f && v.y == 1.0f && v.z == 1.0f;
}

bool circlesOverlap(const Vec3& a, const Vec3& b, float radius) {
    return a.isWithinRadius(b.x, b.y, b.z, radius);
}

constexpr int kCirclePoints = 64;

void declareVector(FieldTable& table, const char* name, Vec3& v) {
    table.beginGroup(name, 0);
    table.add("x", 0, v.x);
    table.add("y", 0, v.y);
    table.add("z", 0, v.z);
    table.endGroup();
}

}  // namespace

Renderable::Renderable() {}

Renderable::~Renderable() {
    // A skin that is not owned is left alone, since other objects may be using it.
    if (bOwnsSkin && skin) {
        skin->release();
        skin = nullptr;
    }
}

void Renderable::declareFields(FieldTable& table) {
    JexBase::declareFields(table);
    table.add("collisionSensitivity", 0, collisionSensitivity);
    declareVector(table, "position", position);
    declareVector(table, "rotation", rotation);
    declareVector(table, "scale", scale);
    table.add("color", 0, color);
    // A skin the object owns is its own and does not travel.
    table.addLocated<Skin*>("pSkin", Property::RESOURCE, [](JexBase* object) -> void* {
        auto* renderable = static_cast<Renderable*>(object);
        return renderable->bOwnsSkin ? nullptr : &renderable->skin;
    });
}

void Renderable::netSerialize(Packet& packet) {
    JexBase::netSerialize(packet);
    // Reading writes the members without going through the setters, so the matrix and bounds have
    // to be rebuilt here.
    if (packet.isReading()) updateVisuals();
}

// Releases the skin whatever bOwnsSkin says, so the caller must hold the right to do so. The
// bounds keep their last values.
void Renderable::releaseSkin() {
    if (skin) skin->release();
    skin = nullptr;
}

void Renderable::set(Skin* newSkin, const Vec3* newPosition, const Vec3* newRotation,
                     const Vec3* newScale) {
    // Only the pointer is replaced: the previous skin is not released, and a null argument keeps
    // it.
    if (newSkin) skin = newSkin;
    if (newPosition) position = *newPosition;
    if (newRotation) rotation = *newRotation;
    if (newScale) scale = *newScale;
    updateVisuals();
}

void Renderable::setScale(float s) {
    // z is left alone because scaling() takes the depth factor from x.
    scale.x = s;
    scale.y = s;
    updateVisuals();
}

void Renderable::setSecondScale(float x, float y, float z) {
    secondScale = Vec3(x, y, z);
    updateVisuals();
}

Vec3* Renderable::getSecondScale() {
    // The pointer leads to the live member; changes made through it take effect at the next
    // updateVisuals().
    return &secondScale;
}

void Renderable::setSecondScaleUniform(float s) {
    secondScale.x = s;
    secondScale.y = s;
    updateVisuals();
}

void Renderable::setParentMatrix(const Matrix4& m) {
    parentMatrix = m;
    updateVisuals();
}

void Renderable::updateVisuals() {
    countFrameStat(STAT_UPDATE_VISUALS);
    lastUpdateFrame = JEX ? JEX->_frameCount : 0;
    calcXform();
    calcBounds();
}

// A skin vertex is shifted by minus the origin, scaled, rotated about z, y
// and x, scaled by the second scale, moved to the position and finally taken
// through the parent matrix.
void Renderable::applyTransform(Matrix4& m) const {
    // Each factor is multiplied on the right, so the one appended last acts on a vertex first.
    // Changing the order would, for example, make the object orbit its parent's origin instead of
    // turning in place.
    m = m * translation(position);
    if (!isUnit(secondScale)) m = m * scaling(secondScale);
    if (rotation.x != 0.0f) m = m * ::rotation(0, rotation.x);
    if (rotation.y != 0.0f) m = m * ::rotation(1, rotation.y);
    if (rotation.z != 0.0f) m = m * ::rotation(2, rotation.z);
    if (!isUnit(scale)) m = m * scaling(scale);
}

void Renderable::calcXform() {
    Matrix4 m = parentMatrix;
    applyTransform(m);
    // The origin shift is appended last and so acts first, which makes the skin turn and scale
    // about its origin rather than its centre.
    if (skin) skin->applyOrigin(m);
    xform = m;
    // The inverse is kept only on request; setting bHasInvXform takes effect at the next update. A
    // scale of 0 makes the matrix singular and ends in the error below.
    if (!bHasInvXform) return;
    countFrameStat(STAT_INV_XFORMS);
    if (!invertMatrix(invXform, xform)) JEX_ERROR("Matrix inversion failed.");
}

void Renderable::calcBounds() {
    if (bSkipVisibility) return;
    // This is the skin's centre in the world, which differs from position when the skin has an
    // origin offset.
    boundsCenter = local2world(Vec3());
    if (!skin) return;
    // The radius is the transformed half diagonal: an unscaled skin of 6 by 8 has the half size 3
    // by 4 and so a radius of 5. Without a skin the radius keeps its last value.
    const Vec3 corner = skin->getHalfSize().transform(xform);
    const float dx = corner.x - boundsCenter.x;
    const float dy = corner.y - boundsCenter.y;
    const float dz = corner.z - boundsCenter.z;
    boundsRadius = std::sqrt(dx * dx + dy * dy + dz * dz);
}

void Renderable::updateVisibility() {
    if (bSkipVisibility) {
        bVisible = true;
        return;
    }
    Context* context = JEX ? JEX->_currentContext : nullptr;
    // Without a camera the result of the last test stands.
    if (!context || !context->_camera) return;
    // The visible rectangle is taken at the object's own depth. The test below compares it with
    // the square around the circle, edges included, so an object near a corner may pass although
    // nothing of it shows.
    const ViewRect view = context->_camera->getVisibleRect(boundsCenter.z);
    const float r = boundsRadius;
    bVisible = view.left <= boundsCenter.x + r && boundsCenter.x - r <= view.right &&
               boundsCenter.y - r <= view.top && view.bottom <= boundsCenter.y + r;
}

bool Renderable::isVisible() {
    if (!bHidden) updateVisibility();
    return bVisible;
}

void Renderable::applyColourMode() {
    if (!JexGraphics::current()) return;
    // The word includes alpha, so translucent white is modulated too.
    const bool bOpaqueWhite = color.toWord() == kWhiteWord;
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, bOpaqueWhite ? GL_REPLACE : GL_MODULATE);
}

void Renderable::draw() {
    if (bHidden) return;
    updateVisibility();
    // Counted before the culling test, so the two statistics together show how many objects were
    // culled.
    countFrameStat(STAT_RENDERABLES);
    if (!bVisible) return;
    countFrameStat(STAT_VISIBLE_RENDERABLES);
    applyColourMode();
    const int savedLevel = JEX ? JEX->debugLevel : 0;
    // The extra bits apply while this object draws and are taken back at the end, so that they do
    // not spread to the next object.
    if (JEX) JEX->debugLevel |= debugHighlightBits(savedLevel);
    if (JexGraphics* graphics = JexGraphics::current()) graphics->loadMatrix(xform.data());
    if (skin) skin->draw(this);
    // Objects that skip visibility have no computed bounds to show. The overlays come after the
    // skin because they replace the loaded matrix.
    if (!bSkipVisibility && JEX) drawDebugOverlays(JEX->debugLevel);
    if (JEX) JEX->debugLevel = savedLevel;
}

// Bit 0x40 marks an object updated in this frame while bit 0x80 asks for it.
// With the debug lock open, the object under the pointer also shows its
// collision circle (0x10) and the focused object gets bit 0x08.
int Renderable::debugHighlightBits(int level) const {
    int bits = 0;
    // updateVisuals() stamps the frame compared here. JEX must exist, which draw() checks before
    // calling.
    if ((level & DEBUG_FILL_UPDATED) && lastUpdateFrame == JEX->_frameCount) bits |= DEBUG_FILL;
    if (JEX->bDebugLocked) return bits;
    if (isHovered()) bits |= DEBUG_COLLISION_CIRCLES | DEBUG_FILL;
    if (hasFocus()) bits |= DEBUG_OUTLINES;
    return bits;
}

// The collision circle (bit 0x10) and the bounding circle with a cross at
// the position (bit 0x20), as lines in world coordinates.
void Renderable::drawDebugOverlays(int level) {
    JexGraphics* graphics = JexGraphics::current();
    if (!(level & (DEBUG_COLLISION_CIRCLES | DEBUG_BOUNDS)) || !graphics) return;
    VertexBuffer lines(kCirclePoints + 4);
    // Refills the same first 64 vertices each time, so one circle must be drawn before the next is
    // built.
    auto circle = [&](int firstK, float radius, uint32_t colour) {
        for (int i = 0; i < kCirclePoints; ++i) {
            // PRIMITIVE_LINES joins points in pairs, so the circle comes out as 32 dashes.
            // Starting at 1 for the collision circle and at 0 for the bounds puts the dashes of
            // one into the gaps of the other when the radii are equal.
            const float theta = float(firstK + i) * 6.28f / kCirclePoints;
            Vertex& v = lines.vertices[i];
            v = Vertex{};
            v.x = boundsCenter.x + radius * std::cos(theta);
            v.y = boundsCenter.y + radius * std::sin(theta);
            v.z = position.z;
            v.setColour(colour);
        }
        VertexBuffer::countWrite();
    };
    const uint32_t halfAlpha = uint32_t(color.a / 2) << 24;
    if (level & DEBUG_COLLISION_CIRCLES) {
        // The vertices are already in world coordinates, so the object's own matrix must not apply
        // again.
        graphics->loadIdentity();
        circle(1, boundsRadius * collisionSensitivity, 0x0000FF | halfAlpha);
        lines.draw(nullptr, PRIMITIVE_LINES, 0, kCirclePoints);
    }
    if (level & DEBUG_BOUNDS) {
        graphics->loadIdentity();
        circle(0, boundsRadius, (color.toWord() & 0xFFFFFF) | halfAlpha);
        const float crossX[4] = {-3, 3, -3, 3};
        const float crossY[4] = {-3, 3, 3, -3};
        for (int i = 0; i < 4; ++i) {
            Vertex& v = lines.vertices[kCirclePoints + i];
            v = Vertex{};
            // Centred on position rather than boundsCenter, so an origin offset shows as a gap
            // between cross and circle centre.
            v.x = position.x + crossX[i];
            v.y = position.y + crossY[i];
            v.z = position.z;
            v.setColour(0x80FFFFFF);
        }
        lines.draw(nullptr, PRIMITIVE_LINES, 0, kCirclePoints + 4);
    }
}

Vec3 Renderable::local2world(const Vec3& p) const {
    return (skin ? skin->skinToLocal(p) : p).transform(xform);
}

Vec3 Renderable::world2local(const Vec3& p) const {
    JEX_ASSERT(bHasInvXform);
    // The reverse order of local2world(): undo the matrix first, then the skin's own mapping.
    const Vec3 q = p.transform(invXform);
    return skin ? skin->localToSkin(q) : q;
}

bool Renderable::isPointOnSkin(float x, float y, float z) {
    if (!skin) return false;
    const Vec3 local = world2local(Vec3(x, y, z));
    return skin->isPointInside(local.x, local.y);
}

bool Renderable::hitTestPointer() {
    // Without an inverse world2local() would assert, so such objects cannot be hit by the pointer.
    if (bSkipVisibility || !bHasInvXform) return false;
    const Vec3& mouse = findContext()->_mouseWorld;
    return isPointOnSkin(mouse.x, mouse.y, mouse.z);
}

bool Renderable::isPointInsideBounds(float x, float y, float z) {
    // calcBounds() leaves the circle unset for objects that skip visibility, so asking them is a
    // caller's error.
    JEX_ASSERT(!bSkipVisibility);
    return circlesOverlap(boundsCenter, Vec3(x, y, z), boundsRadius);
}

bool Renderable::isPointInsideCollisionBounds(float x, float y, float z) {
    JEX_ASSERT(!bSkipVisibility);
    return circlesOverlap(boundsCenter, Vec3(x, y, z), boundsRadius * collisionSensitivity);
}

bool Renderable::collide(Renderable* other) {
    JEX_ASSERT(!bSkipVisibility && !other->bSkipVisibility);
    countFrameStat(STAT_COLLISIONS);
    // Each radius is scaled by its own sensitivity: radii 10 and 6 with sensitivities 0.5 and 1
    // collide within 5 + 6 = 11.
    return circlesOverlap(
        boundsCenter, other->boundsCenter,
        boundsRadius * collisionSensitivity + other->boundsRadius * other->collisionSensitivity);
}

bool Renderable::boundsIntersecting(Renderable* other) const {
    JEX_ASSERT(!bSkipVisibility && !other->bSkipVisibility);
    return circlesOverlap(boundsCenter, other->boundsCenter, boundsRadius + other->boundsRadius);
}

#pragma once

#include "core/JexBase.h"
#include "core/Matrix4.h"
#include "core/UColor.h"
#include "core/Vec3.h"
#include "gfx/Colours.h"

class Skin;

// The base of everything drawn in the world: a placement (position, rotation
// in radians, scale, a second scale and a parent matrix), a colour, an
// optional skin, the cached transform with an optional inverse, and a
// bounding circle in world space. Every setter recomputes the transform and
// the circle at once, in software, so objects work without a graphics
// device; drawing only loads the cached matrix. Draws itself, not its children.
class Renderable : public JexBase {
    JEX_DECLARE_CLASS()

public:
    Renderable();
    ~Renderable() override;

    void draw() override;
    bool hitTestPointer() override;
    // The placement of a received object takes effect at once.
    void netSerialize(Packet& packet) override;
    // Sensitivity, position, rotation, scale, colour and, unless owned, the
    // skin by its resource name.
    void declareFields(FieldTable& table) override;

    // The texture environment for this object's colour: texels as they are
    // for opaque white, modulated otherwise.
    virtual void applyColourMode();
    // Multiplies the object's own transform onto m.
    virtual void applyTransform(Matrix4& m) const;
    virtual void calcXform();
    virtual void calcBounds();
    virtual void updateVisibility();
    virtual bool isPointOnSkin(float x, float y, float z);
    virtual bool isPointInsideBounds(float x, float y, float z);
    virtual bool isPointInsideCollisionBounds(float x, float y, float z);
    // Counts one collision test; circles scaled by collisionSensitivity.
    virtual bool collide(Renderable* other);
    virtual Vec3 local2world(const Vec3& p) const;
    virtual Vec3 world2local(const Vec3& p) const;
    virtual void updateVisuals();
    virtual void setScale(float s);
    virtual void setSecondScale(float x, float y, float z);
    virtual Vec3* getSecondScale();
    virtual void setSecondScaleUniform(float s);
    virtual void setParentMatrix(const Matrix4& m);

    // Each non-null argument replaces its member; the visuals are updated in
    // any case.
    void set(Skin* newSkin, const Vec3* newPosition, const Vec3* newRotation, const Vec3* newScale);
    void releaseSkin();
    // Unless hidden, tests visibility first.
    bool isVisible();
    // The circle test with the plain radii, not counted.
    bool boundsIntersecting(Renderable* other) const;

    Matrix4 xform;
    Matrix4 invXform;
    Vec3 boundsCenter;
    UColor color = kWhite;
    float boundsRadius = 0.0f;
    float collisionSensitivity = 1.0f;
    bool bHidden = false;
    bool bOwnsSkin = false;
    bool bHasInvXform = false;
    Matrix4 parentMatrix;
    Skin* skin = nullptr;
    Vec3 position;
    Vec3 rotation;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Vec3 secondScale{1.0f, 1.0f, 1.0f};
    int32_t lastUpdateFrame = -1;

private:
    // The debug bits this object adds for its own draw.
    int debugHighlightBits(int level) const;
    void drawDebugOverlays(int level);
};

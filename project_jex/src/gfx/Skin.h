#pragma once

#include "core/JexBase.h"
#include "core/Matrix4.h"
#include "core/UColor.h"
#include "core/Vec3.h"
#include "gfx/VertexBuffer.h"

class Renderable;

// The visual of a drawable: a rectangle of width x height centred on its
// local origin (y up, the top of the picture at +height/2), placed so that
// origin lies at the drawable's position.
class Skin : public JexBase {
    JEX_DECLARE_CLASS()

public:
    Skin();
    ~Skin() override;

    // Moves m by minus the origin: the drawable builds its transform with it.
    virtual void applyOrigin(Matrix4& m) const;
    // The local point (origin already removed) lies on the rectangle.
    virtual bool isPointInside(float x, float y) const;
    // The engine object's draw walk stays callable beside the skin's own.
    using JexBase::draw;
    virtual void draw(Renderable* drawable) {}
    virtual Vec3 getHalfSize() const { return Vec3(width / 2, height / 2, 0.0f); }
    virtual Vec3 skinToLocal(const Vec3& p) const { return p; }
    virtual Vec3 localToSkin(const Vec3& p) const { return p; }
    virtual Vec3 skinToLocalSpare(const Vec3& p) const { return p; }
    virtual Vec3 localToSkinSpare(const Vec3& p) const { return p; }

    // The keypad codes that code names: each digit's place on a numeric
    // keypad is the point of the skin it means (5 the centre).
    static constexpr int ANCHOR_BOTTOM_LEFT = 1;
    static constexpr int ANCHOR_LEFT_MIDDLE = 4;
    static constexpr int ANCHOR_RIGHT_MIDDLE = 6;
    static constexpr int ANCHOR_TOP_LEFT = 7;

    // The origin by keypad code: 7 top left, 5 (or 0) centre, 3 bottom right;
    // other codes leave it.
    void setOriginAnchor(int code);
    // Draws the skin once at a position, unculled.
    static void drawAt(Skin* skin, const Vec3& position, UColor colour);

    Vec3 origin;
    VertexBuffer vertexBuffer;
    float width = 0.0f;
    float height = 0.0f;
};

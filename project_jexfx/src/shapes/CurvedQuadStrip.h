#pragma once

#include "gfx/Quad.h"

// A textured strip bent along a circular arc around its fixed left end: wings,
// tentacles, tethers. Its centre line keeps its length whatever the bend, and
// points map both ways between the straight and the bent shape, so picking and
// bounds follow the bend. The vertices are rebuilt only when the bend changes.
//
// Use: copyTextureFrom a skin, set _pairs, resetStrip, anchor the origin at the
// left end (code 4), then setBend from the owner's tick.
class CurvedQuadStrip : public Quad {
public:
    CurvedQuadStrip();
    ~CurvedQuadStrip() override;

    void copyTextureFrom(const Quad& source);
    // A bend below 0.001 in size counts as straight. The shape before the
    // first change of each frame is kept for the spare maps.
    void setBend(float angle);

    // Also reaches the tip of a half circle, which lies 2W/π above the strip.
    Vec3 getHalfSize() const override;
    Vec3 skinToLocal(const Vec3& p) const override;
    Vec3 localToSkin(const Vec3& p) const override;
    // The maps of the shape the strip had before this frame's first bend change.
    Vec3 skinToLocalSpare(const Vec3& p) const override;
    Vec3 localToSkinSpare(const Vec3& p) const override;
    // Takes the size and the station UVs from the texture, then lays out the arc.
    void fitToTexture() override;
    void draw(Renderable* drawable) override;

    // 2 × _pairs opaque white vertices at depth 0, laid out anew.
    virtual void resetStrip();
    virtual void layoutArc();

    int32_t _pairs = 2;
    float _bend = 0.0f;
    float _radius = 0.0f;
    float _halfWidth = 0.0f;
    float _halfHeight = 0.0f;
    int32_t _bendFrame = -1;
    float _prevBend = 0.0f;
    float _prevRadius = 0.0f;

private:
    Vec3 bendPoint(const Vec3& p, float bend, float radius) const;
    Vec3 straightenPoint(const Vec3& p, float bend, float radius) const;
};

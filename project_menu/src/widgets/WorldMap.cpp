/*
 * Converts between location vectors and points on a flat map by way of longitude and latitude in
 * radians, both linear in the distance from the picture's centre. placePushpin() applies the map's
 * position and scale by hand, while locationAt() leaves their removal to world2local(). Both
 * measure by the size of the map's skin, so they depend on the constructor having set it.
 */
#include "widgets/WorldMap.h"

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "shell/Global.h"

namespace {

// Single precision, as the projection is computed.

// A skin number the texture does not have is as fatal as a missing skin.
Skin* pushpinSkinAt(int index) {
    auto* pins = findResource<Texture>("pushpin");
    JEX_ASSERT(index >= 0 && size_t(index) < pins->skins.size());
    return pins->skins[size_t(index)].get();
}

}  // namespace

WorldMap::WorldMap(float x, float y, float z, float scale, int pushpinSkin) : _scale(scale) {
    skin = findResource<Skin>("worldmap:0");
    position = Vec3(x, y, z);
    this->scale = Vec3(scale, scale, 1.0f);
    bHasInvXform = true;
    updateVisuals();
    _pushpin = new Renderable();
    _pushpin->skin = pushpinSkinAt(pushpinSkin);
    _pushpin->position = position;
    _pushpin->updateVisuals();
    addChild(_pushpin);
}

WorldMap::~WorldMap() = default;

void WorldMap::draw() {
    Renderable::draw();
    JexBase::draw();
}

void WorldMap::placePushpin(const Vec3& location) {
    float longitude = 0.0f;
    float latitude = 0.0f;
    Global::vectorToLatLong(location, longitude, latitude);
    // With a skin 360 wide and a scale of 2, longitude pi/2 gives -180 + 0.75 * 360 = 90, so the
    // pin stands 180 to the right of the map's centre.
    _pushpin->position =
        Vec3(position.x + _scale * (-skin->width / 2 + (longitude + kPi) / kTwoPi * skin->width),
             position.y + _scale * (-skin->height / 2 + (latitude + kHalfPi) / kPi * skin->height),
             position.z);
    _pushpin->updateVisuals();
}

Vec3 WorldMap::locationAt(const Vec3& world) const {
    // Local units are those of the unscaled skin, so _scale must not be applied again. Nothing is
    // clamped: a point beyond the picture's edge gives angles beyond the map's range.
    const Vec3 local = world2local(world);
    const float latitude = local.y / (skin->height * 0.5f) * kHalfPi;
    const float longitude = local.x / (skin->width * 0.5f) * kPi;
    return Global::latLongToVector(longitude, latitude);
}

/*
 * Runs the whole beam from one number, _progress, which every peer advances for itself. The
 * aperture, the damage window and the end of life are all read from it. A colour class calls
 * makeKind in its constructor to choose the sound and build the strip; local_construct then places
 * the beam and starts that sound. In tick the server strikes and ends the beam, while clients
 * scroll and reshape the strip.
 */
#include "enemies/BulletTaperBeam.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "net/RoleSection.h"
#include "shapes/TaperQuadStrip.h"
#include "world/FiniteOrZero.h"
#include "world/HitCircle.h"
#include "world/PlayField.h"

// The base class has no strip or sound until makeKind runs, so only the colour classes are
// registered as created by sending.
JEX_REGISTER_CLASS_BY_HASH(BulletTaperBeam, 0x7e781044u, Bullet, Creation::NONE);
JEX_REGISTER_CLASS_BY_HASH(BulletTaperBeamGreen, 0x3fe5e4d5u, BulletTaperBeam, Creation::SENT);
JEX_REGISTER_CLASS_BY_HASH(BulletTaperBeamRed, 0x9464c3ffu, BulletTaperBeam, Creation::SENT);
JEX_REGISTER_CLASS_BY_HASH(BulletTaperBeamYolk, 0x21014683u, BulletTaperBeam, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BulletTaperBeamConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletTaperBeam::local_construct, CallArg::Object<GameObject>,
                        CallArg::Vector2Half, CallArg::Half, CallArg::Half, CallArg::HalfDouble);
JEX_REGISTER_REMOTE_CALL(BulletTaperBeamConstructCall, 0x0df6042cu);

namespace {

constexpr double kSoundFadeIn = 0.25;
constexpr float kTextureWrap = 256.0f;

}  // namespace

BulletTaperBeam::BulletTaperBeam() {
    // The beam strikes again on each frame it is open, so a hit must not end it.
    bDieOnImpact = false;
    bSkipVisibility = true;
    bOwnsSkin = true;
}

BulletTaperBeam::~BulletTaperBeam() = default;

void BulletTaperBeam::makeKind(const char* soundName, float baseWidth, float scrollSpeed,
                               const char* skinName) {
    _beamSound = findResource<Sound>(soundName);
    _baseWidth = baseWidth;
    _scrollSpeed = scrollSpeed;
    // Each beam needs a strip of its own, because tick changes its shape and texture offset.
    _strip = new TaperQuadStrip;
    _strip->copyTextureFrom(*findResource<Quad>(skinName));
    _strip->bPositionUV = true;
    // A starting shape only; the first client tick replaces both widths.
    _strip->setShape(kLength, 8.0f, 8.0f);
    // Puts the narrow end at the beam's position, so that rotating the strip swings it around the
    // apex.
    _strip->setOriginAnchor(Skin::ANCHOR_LEFT_MIDDLE);
    skin = _strip;
    updateVisuals();
}

BulletTaperBeamGreen::BulletTaperBeamGreen() {
    makeKind("greenBeamSound", 8.0f, 256.0f, "taperBeamGreen:0");
}

BulletTaperBeamRed::BulletTaperBeamRed() {
    makeKind("redBeamSound", 8.0f, 256.0f, "taperBeamRed:0");
}

BulletTaperBeamYolk::BulletTaperBeamYolk() {
    makeKind("yolkBeamSound", 30.0f, 512.0f, "taperBeamYolk:0");
}

void BulletTaperBeam::construct(GameObject* enemyOwner, float x, float y, float z, float heading,
                                float spread, float timeFactor) {
    BulletTaperBeamConstructCall(this, enemyOwner, Vec3(x, y, z), heading, spread,
                                 double(timeFactor))
        .executeEverywhere();
}

void BulletTaperBeam::local_construct(GameObject* enemyOwner, Vec3 origin, float heading,
                                      float spread, double timeFactor) {
    _enemyOwner.set(enemyOwner);
    position = origin;
    updateVisuals();
    setHeading(finiteOrZero(heading));
    // The drawn strip takes the same heading that the cone test uses.
    rotation.z = _heading;
    updateVisuals();
    _spread = finiteOrZero(spread);
    // A time factor of 0 freezes the progress, and the beam then lasts until its owner is gone.
    _timeFactor = std::isfinite(timeFactor) ? timeFactor : 0.0;
    _soundEmitter.play(_beamSound, origin, 0.0f, kSoundFadeIn);
}

void BulletTaperBeam::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    packet.doHalf(_spread);
    packet.doHalf(_progress);
    packet.doHalfDouble(_timeFactor);
    // Values from a packet get the same check as those in local_construct. A progress that is not
    // a number would never compare as reaching 1.
    if (packet.isReading()) {
        _spread = finiteOrZero(_spread);
        _progress = finiteOrZero(_progress);
        if (!std::isfinite(_timeFactor)) _timeFactor = 0.0;
    }
}

// Opening eases out; closing falls fast at first and slowly at the end.
float BulletTaperBeam::openingAngle(float progress) const {
    if (progress < 0.25f) {
        const float e = std::clamp(4.0f * progress, 0.0f, 1.0f);
        // With a spread of 0.4, a progress of 0.125 gives e = 0.5 and an angle of 0.3, already
        // three quarters open.
        return _spread * (1.0f - (1.0f - e) * (1.0f - e));
    }
    if (progress > 0.75f) {
        const float e = std::clamp(4.0f * (progress - 0.75f), 0.0f, 1.0f);
        // With the same spread, a progress of 0.875 gives e = 0.5 and an angle of 0.1. Past 1 the
        // clamp holds the angle at 0.
        return _spread * (1.0f - e) * (1.0f - e);
    }
    return _spread;
}

bool BulletTaperBeam::isDamaging(float progress) {
    // Both ends are included, and at both openingAngle returns the full spread, so the fan never
    // strikes while partly open.
    return progress >= 0.25f && progress <= 0.75f;
}

void BulletTaperBeam::tick(double, double dt) {
    // A time factor of 0.5 makes the beam last two seconds.
    _progress += float(dt * _timeFactor);
    const float aperture = openingAngle(_progress);
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs()) {
            if (isDamaging(_progress)) strikeFirstPlayer(aperture);
            if (_progress >= 1.0f || !_enemyOwner.get()) bDead = true;
            return;
        }
    }
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs() || !_strip) return;
    // Wrapping keeps the offset small, so float precision does not fade on a long beam: 250 plus
    // 10 becomes 4.
    _strip->uvOffset.x = std::fmod(_strip->uvOffset.x + float(dt) * _scrollSpeed, kTextureWrap);
    // The near end keeps its base width while the far end follows the angle: 0.3 radians gives
    // about 296 units.
    _strip->setShape(kLength, _baseWidth, kLength * std::sin(aperture));
}

// At most one circle a frame; the previous-position test catches a ship
// that crossed the centre line between frames.
void BulletTaperBeam::strikeFirstPlayer(float aperture) {
    HitCircle* target = firstTarget(playField()->shipCircles, [&](const HitCircle& circle) {
        return circle.inCone(position, _heading, aperture, true);
    });
    if (target) hit(target);
}

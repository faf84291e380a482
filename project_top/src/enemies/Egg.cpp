#include "enemies/Egg.h"

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "net/RoleSection.h"
#include "weapons/EffectEggBreak.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_HASHED(Egg, Bullet, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(EggLaunchCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Egg::local_launch,
                        CallArg::Vector2Half, CallArg::Half, CallArg::Half, CallArg::Bool,
                        CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(EggLaunchCall, RuntimeClass::nameHash("EggLaunchCall"));
JEX_DECLARE_REMOTE_CALL(EggBreakCall, RPC::ON_CLIENTS, &Egg::local_break);
JEX_REGISTER_REMOTE_CALL(EggBreakCall, RuntimeClass::nameHash("EggBreakCall"));

namespace {

// The pictures: (2 for a big egg, else 0) + (0 big end first, else 1).
const char* const kEggSkins[] = {"egg:0", "egg:1", "egg:2", "egg:3"};

// The break line lies this far below the centre of the view, raised by the
// egg's own random offset.
constexpr float kBreakLine = 250.0f;

}  // namespace

Egg::Egg() : _breakOffset(cosmeticRandom() * 16.0f - 16.0f) {
    skin = findResource<Skin>("egg:0");
    updateVisuals();
}

float Egg::breakLine() const {
    return _breakOffset - kBreakLine;
}

// Leaving the view and breaking do not stop the scan: an egg that ends in
// this frame still strikes what it reached.
void Egg::tick(double, double dt) {
    position.x += float(dt) * _velocity.x;
    position.y += float(dt) * _velocity.y;
    updateVisuals();
    RoleSection server = RoleSection::serverOnly();
    if (!server.runs()) return;
    if (!isVisible()) bDead = true;
    if (breakLine() > position.y) {
        breakEgg();
        bDead = true;
    }
    hitFirstPlayerSweeping(0.0f);
}

void Egg::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    packet.doVector2Half(_velocity);
}

void Egg::launch(float x, float y, float z, float heading, float speed, bool bBigEndian,
                 bool bBig) {
    EggLaunchCall(this, Vec3(x, y, z), heading, speed, bBigEndian, bBig).executeEverywhere();
}

void Egg::local_launch(Vec3 where, float heading, float speed, bool bBigEndian, bool bBig) {
    placeHeading(where, heading);
    _velocity = Vec3(speed * _headingVector.x, speed * _headingVector.y, 0.0f);
    const int picture = (bBig ? 2 : 0) + (bBigEndian ? 0 : 1);
    skin = findResource<Skin>(kEggSkins[picture]);
    updateVisuals();
}

void Egg::breakEgg() {
    EggBreakCall(this).executeEverywhere();
}

void Egg::local_break() {
    playField()->lowEffectLayer->addLast(new EffectEggBreak(position));
    playSoundAt(findResource<Sound>("eggBreakSound"), position, -0.25f, 0.0f);
}

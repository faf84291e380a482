/*
 * Lays a mine, counts its fuse down on the server and sets off the shared blast. construct and
 * explode only send remote calls; the local_ bodies do the work on each peer, first what every
 * peer needs and then, past the client check, what is merely seen or heard. Clients wait for the
 * explode call and never judge the fuse themselves.
 */
#include "weapons/SuperMine.h"

#include "audio/Sound.h"
#include "core/RemoteCall.h"
#include "effects/EffectFlareBig.h"
#include "files/Resources.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "shell/EffectDetail.h"
#include "weapons/SuperBlast.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(SuperMine, 0x5fbd79f8u, GameObject, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(SuperMineConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &SuperMine::local_construct, CallArg::Object<PlayerInfo>,
                        CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(SuperMineConstructCall, 0x083e15e0u);
JEX_DECLARE_REMOTE_CALL(SuperMineExplodeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &SuperMine::local_explode);
JEX_REGISTER_REMOTE_CALL(SuperMineExplodeCall, 0x07b4f4ccu);

void SuperMine::construct(PlayerInfo* owner, Vec3 layPosition) {
    SuperMineConstructCall(this, owner, layPosition).executeEverywhere();
}

void SuperMine::explode() {
    SuperMineExplodeCall(this).executeEverywhere();
}

// The flare is a plain local child: it follows the mine and goes with it.
void SuperMine::local_construct(PlayerInfo* owner, Vec3 layPosition) {
    local_setOwner(owner);
    position = layPosition;
    updateVisuals();
    playField()->waveStats.missilesUsed.add(1);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    if (EffectDetail::isSetHigh()) {
        addChild(new EffectFlareBig(position.x, position.y, position.z, 6.0));
    }
    playSoundAt(findResource<Sound>("superMine"), position, 0.0f, 0.0f);
}

void SuperMine::tick(double t, double dt) {
    // bDead keeps a mine that is already finished from exploding a second time.
    if (JexNetwork::currentRole()->isServer && !bDead) {
        _fuseTime -= dt;
        // The blast falls in the first tick that uses up the fuse: with steps of 0.4 s that is the
        // third, at 1.2 s.
        if (_fuseTime <= 0.0) {
            RoleSection server(RoleSection::SERVER_SECTION);
            explode();
            bDead = true;
        }
    }
    JexBase::tick(t, dt);
}

void SuperMine::local_explode() {
    // Has to stand before the client check, since the server's copies of the enemies must take the
    // damage too.
    SuperBlast::strike(this);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    SuperBlast::showRing(position, UColor(0, 192, 255, 255));
    SuperBlast::rumble(position);
}

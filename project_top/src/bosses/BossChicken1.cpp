/*
 * Sets up the prologue's boss and gives it an entrance. It needs its own construct call, since the
 * plain boss's call would run the plain local_construct, without cry or shake.
 */
#include "bosses/BossChicken1.h"

#include "audio/Sound.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(BossChicken1, 0xada3914du, BossChicken, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BossChicken1ConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossChicken1::local_construct, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BossChicken1ConstructCall, 0x6d7880f5u);

BossChicken1::BossChicken1() {
    _initialHealth = 50000;
    _points = 10000;
    _pathSpeed = 60.0f;
    _attackDelayMin = 3.0;
    _attackDelayMax = 10.0;
    // Replaces the plain boss's 3 seconds.
    _initialAttackDelay = 6.0;
    _eggSpeedMin = 50.0f;
    _eggSpeedMax = 150.0f;
    // Lifts the rectangle's lower edge from -100, so targets range from 0 to 300 in height.
    _roamBottom = 0.0f;
    setDrop(DROP_FOOD8, 1.0f, 1);
    setDrop(DROP_FOOD7, 1.0f, 1);
    setDrop(DROP_FOOD6, 1.0f, 1);
    setDrop(DROP_FOODSMALL, 1.0f, 5);
    setDrop(DROP_FOOD0, 1.0f, 10);
}

void BossChicken1::construct(float initialX) {
    BossChicken1ConstructCall(this, initialX).executeEverywhere();
}

void BossChicken1::local_construct(float initialX) {
    BossChicken::local_construct(initialX);
    playSound(findResource<Sound>("chickBossCry"));
    playField()->shake(0.025f, 2.0f);
}

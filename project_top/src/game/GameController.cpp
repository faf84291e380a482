/*
 * Builds the play field's layers on every peer and carries the controller's replicated state.
 * construct() runs local_construct() everywhere, and there createLayer() makes, registers and
 * attaches one layer after another. serializeState() then refers to those layers and adds the
 * campaign counters and wave totals, refusing counters out of range when it reads. On the server,
 * building ends with a console line if the root holds a saved game.
 */
#include "game/GameController.h"

#include <cstring>

#include "core/RemoteCall.h"
#include "game/MyRootObject.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

JEX_REGISTER_CLASS_BY_HASH(GameController, 0xff6c9f1eu, Context,
                           newInstanceOf<GameController, BasicLink>);

// Builds the controller's layers on every peer.
JEX_DECLARE_REMOTE_CALL(GameControllerConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameController::local_construct);
JEX_REGISTER_REMOTE_CALL(GameControllerConstructCall, 0xaf993106u);

namespace {

// A counter that a peer sends must lie in its range; anything else fails the
// packet before the value can reach a table.
void doCheckedInt(Packet& packet, int32_t& value, int32_t low, int32_t high) {
    packet.doInt(value);
    // Checked on reading only, so the sender's value goes out as it is. For a planet, 13 passes,
    // while 14 fails the packet and becomes 0.
    if (packet.isReading() && (value < low || value > high)) {
        packet.setReadError();
        value = low;
    }
}

// A float as its raw IEEE single bits, little-endian.
void doRawFloat(Packet& packet, float& value) {
    uint32_t bits = 0;
    // Copying the bytes keeps the exact bit pattern, NaN included, so the caller has to check the
    // value it receives.
    std::memcpy(&bits, &value, sizeof bits);
    packet.doWord(bits);
    if (packet.isReading()) std::memcpy(&value, &bits, sizeof bits);
}

}  // namespace

void GameController::serializeState(Packet& packet) {
    JexBase::serializeState(packet);
    serializeStateMachine(packet);
    // This is the order in the packet, which both sides must share; it is not the drawing order,
    // where collectibleLayer comes first.
    for (JexBase** layer : {&enemyShotLayer, &collectibleLayer, &lowEffectLayer, &waveLayer,
                            &playerShotLayer, &midEffectLayer, &shipLayer, &topEffectLayer}) {
        packet.doObject(*layer);
    }
    doCheckedInt(packet, wave, 0, LAST_WAVE);
    doCheckedInt(packet, planet, 0, LAST_PLANET);
    doCheckedInt(packet, waveInPlanet, 0, MAX_WAVE_IN_PLANET);
    doCheckedInt(packet, difficulty, 0, MAX_DIFFICULTY);
    doRawFloat(packet, gameProgress);
    // Written as a negated range test because comparisons with NaN are false, so NaN is refused
    // too.
    if (packet.isReading() && !(gameProgress >= 0.0f && gameProgress <= 1.0f)) {
        packet.setReadError();
        gameProgress = 0.0f;
    }
    waveStats.healthSpawned.serialize(packet);
    waveStats.damageDealt.serialize(packet);
}

void GameController::construct() {
    GameControllerConstructCall(this).executeEverywhere();
}

void GameController::local_construct() {
    // Each call appends a child, so the order of these lines is the drawing order and moving one
    // changes what covers what.
    collectibleLayer = createLayer();
    enemyShotLayer = createLayer();
    lowEffectLayer = createLayer();
    waveLayer = createLayer();
    playerShotLayer = createLayer();
    midEffectLayer = createLayer();
    shipLayer = createLayer();
    topEffectLayer = createLayer();
    if (JexNetwork::currentRole()->isServer) reportSavedGame();
}

// The server continues from the root's saved game, the wave checkpoint
// before the planet checkpoint.
void GameController::reportSavedGame() {
    NetRole* role = JexNetwork::currentRole();
    const MyRootObject* root = MyRootObject::current();
    if (!root) return;
    if (root->waveSavegame) {
        role->consoleLine("local_construct", "Restored wave progress...");
    } else if (root->planetSavegame) {
        role->consoleLine("local_construct", "Starting from planet checkpoint...");
    }
}

JexBase* GameController::createLayer() {
    auto* layer = new JexBase;
    JexNetwork::currentRole()->registerObject(layer, 0);
    netAddChild(layer);
    return layer;
}

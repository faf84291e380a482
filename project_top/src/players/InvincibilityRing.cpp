/*
 * Keeps a timed ring on a ship. construct() sends the owner and the time to server and clients,
 * where local_construct() stores them, and from then on tick() takes dt off each copy's own
 * countdown. On the server the end of the countdown marks the object dead, and nothing is shown.
 * On clients the time left alone fixes the radii and, near the end, the alpha, so the pulse needs
 * no messages of its own.
 */
#include "players/InvincibilityRing.h"

#include <algorithm>
#include <cmath>

#include "core/Jex.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "players/PlayerObject.h"
#include "shapes/RingQuad.h"
#include "shell/EffectDetail.h"

JEX_REGISTER_CLASS_BY_HASH(InvincibilityRing, 0xd42693c2u, ShipAttachment, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(InvincibilityRingConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &InvincibilityRing::local_construct, CallArg::Object<PlayerInfo>,
                        CallArg::HalfDouble);
JEX_REGISTER_REMOTE_CALL(InvincibilityRingConstructCall, 0xe9857d2au);

namespace {

constexpr float kWraps = 6.0f;

// The ring's band of a player; a number beyond the texture's skins takes the
// first.
Quad* ringSkin(int number) {
    const auto* texture = findResource<Texture>("ring");
    const size_t skin = number >= 0 && size_t(number) < texture->skins.size() ? size_t(number) : 0;
    return static_cast<Quad*>(texture->skins[skin].get());
}

}  // namespace

InvincibilityRing::InvincibilityRing() {
    _bGrantsInvincibility = true;
    // The ship's own ring follows the setting as the player set it, as its
    // trails do, so it is not EffectDetail::ringSegments().
    auto* quad = new RingQuad(EffectDetail::isSetHigh() ? 64 : 32);
    quad->copyTextureFrom(*ringSkin(0), kWraps);
    skin = quad;
    bOwnsSkin = true;
}

RingQuad* InvincibilityRing::band() const {
    return static_cast<RingQuad*>(skin);
}

void InvincibilityRing::construct(PlayerInfo* owner, double invincibilityTime) {
    InvincibilityRingConstructCall(this, owner, invincibilityTime).executeEverywhere();
}

void InvincibilityRing::local_construct(PlayerInfo* owner, double invincibilityTime) {
    local_setOwner(owner);
    _invincibilityTime = std::max(0.0, invincibilityTime);
    if (JexNetwork::currentRole()->isServer) bHidden = true;
}

void InvincibilityRing::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    packet.doHalfDouble(_invincibilityTime);
    // Written as a negated test so that NaN, which fails every ordered comparison, is reset to
    // zero along with negative times.
    if (packet.isReading() && !(_invincibilityTime >= 0.0)) _invincibilityTime = 0.0;
}

void InvincibilityRing::netPostReplicate() {
    const PlayerInfo* owner = _owner.get();
    // Replaces the skin 0 that the constructor chose before an owner was known.
    band()->copyTextureFrom(*ringSkin(owner ? owner->_playerID : 0), kWraps);
}

// Both branches agree where they meet: with π/8 left, cos(π) makes u 0 and either one gives 50 and
// 0. With no time left u is 1, so the burst ends at 850 and 400.
void InvincibilityRing::radiiAt(double timeLeft, float& first, float& second) {
    const float u = float(0.5 + 0.5 * std::cos(8.0 * timeLeft));
    if (timeLeft > BURST_TIME) {
        first = 50.0f + 50.0f * u;
        second = 25.0f * u;
    } else {
        first = 50.0f + 800.0f * u;
        second = 400.0f * u;
    }
}

void InvincibilityRing::tick(double t, double dt) {
    _invincibilityTime = std::max(0.0, _invincibilityTime - dt);
    if (JexNetwork::currentRole()->isServer) {
        if (_invincibilityTime <= 0.0) bDead = true;
        return;
    }
    float first = 0.0f;
    float second = 0.0f;
    radiiAt(_invincibilityTime, first, second);
    // The first circle carries the skin's top row: the rim, outside.
    band()->setRadii(first, second);
    if (_invincibilityTime <= BURST_TIME) {
        // The divisor lies just above BURST_TIME, so the quotient stays below 1 and the result
        // fits a byte; half the burst gives 127.
        color.a = uint8_t(_invincibilityTime / 0.3926991 * 255.0);
    }
    const PlayerInfo* owner = _owner.get();
    const PlayerObject* ship = owner ? owner->ship() : nullptr;
    if (ship) position = ship->position;
    updateVisuals();
}

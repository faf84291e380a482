/*
 * Replicates a single number, the overlay's type, either by remote call or within the serialized
 * state. Both routes go through one serializer, so the same range test guards each of them.
 */
#include "hud/OverlayStack.h"

#include "core/Packet.h"
#include "core/RemoteCall.h"

JEX_REGISTER_CLASS_BY_HASH(OverlayStack, 0x02613118u, ContextOverlay,
                           newInstanceOf<OverlayStack, BasicLink>);

namespace {

struct OverlayType {
    using Type = int32_t;
    static void serialize(Packet& packet, Type& value) {
        packet.doInt(value);
        // Only a reader checks the range: a received 14 fails the packet and is replaced by
        // FIRST_TYPE, so that no out-of-range number stays in the variable.
        if (packet.isReading() &&
            (value < OverlayStack::FIRST_TYPE || value > OverlayStack::LAST_TYPE)) {
            packet.setReadError();
            value = OverlayStack::FIRST_TYPE;
        }
    }
};

}  // namespace

JEX_DECLARE_REMOTE_CALL(OverlayStackSetTypeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &OverlayStack::local_setType, OverlayType);
JEX_REGISTER_REMOTE_CALL(OverlayStackSetTypeCall, 0xe78c9a80u);

void OverlayStack::tickContents(double t, double dt) {
    // Set before the base class runs, so that the base tick already finds the overlay finished.
    bFinished = true;
    ContextOverlay::tickContents(t, dt);
}

void OverlayStack::serializeState(Packet& packet) {
    ContextOverlay::serializeState(packet);
    OverlayType::serialize(packet, _type);
}

void OverlayStack::setType(int type) {
    OverlayStackSetTypeCall(this, type).executeEverywhere();
}

void OverlayStack::local_setType(int type) {
    _type = type;
}

/*
 * Passes the scroll velocity and the hyperspace flag through one remote call to the method that
 * stores them.
 */
#include "hud/ContextBackground.h"

#include "core/RemoteCall.h"

JEX_REGISTER_CLASS_BY_HASH(ContextBackground, 0x1cef93a5u, ContextBlender,
                           newInstanceOf<ContextBackground, BasicLink>);

// The argument types stand in the parameter order of local_setVelocity: the velocity first, then
// the flag.
JEX_DECLARE_REMOTE_CALL(ContextBackgroundSetVelocityCall, RPC::ON_CLIENTS,
                        &ContextBackground::local_setVelocity, CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(ContextBackgroundSetVelocityCall, 0xb364b2e3u);

void ContextBackground::setVelocity(Vec3 velocity, bool bHyperspace) {
    ContextBackgroundSetVelocityCall(this, velocity, bHyperspace).executeEverywhere();
}

void ContextBackground::local_setVelocity(Vec3 velocity, bool bHyperspace) {
    _velocity = velocity;
    _bHyperspace = bHyperspace;
}

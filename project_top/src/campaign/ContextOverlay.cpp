#include "campaign/ContextOverlay.h"

#include "campaign/MyRootObject.h"
#include "core/Jex.h"
#include "input/JexInput.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

JEX_REGISTER_CLASS_BY_HASH(ContextOverlay, 0x7ecaa5e7u, Context, Creation::NONE);

void ContextOverlay::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    MyRootObject* root = MyRootObject::current();
    const JexInput* input = JEX->_input.get();
    const bool bEscapePressed = input && input->_keys[DIK_ESCAPE] && !input->_prevKeys[DIK_ESCAPE];
    if (bEscapePressed && root && !root->chatInput) _bSkipRequested = 1;
    NetRole* role = JexNetwork::currentRole();
    if (!role || !role->bNetworkTick) return;
    if (!bFinished && !_bSkipRequested) return;
    if (timeInState > MIN_AGE) {
        // Only the overlay that the root shows can be closed: any other that
        // a server made tick would only fill the client's packet with asks.
        if (isShown()) root->requestCloseOverlay(objectUID);
        return;
    }
    _bSkipRequested = 0;
    bFinished = false;
}

bool ContextOverlay::isShown() const {
    if (!JexNetwork::currentRole()) return true;
    const MyRootObject* root = MyRootObject::current();
    return root && root->contextOverlay.get() == this;
}

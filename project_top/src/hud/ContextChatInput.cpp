/*
 * Watches two keys each tick and ends the chat entry when one is let go.
 */
#include "hud/ContextChatInput.h"

#include "core/Jex.h"
#include "game/MyRootObject.h"
#include "game/PlayerInfo.h"
#include "input/JexInput.h"

namespace {

// True only when the key is up now and was down before, so a held key triggers nothing.
bool isReleased(const JexInput* input, int key) {
    return input && !input->_keys[key] && input->_prevKeys[key];
}

}  // namespace

void ContextChatInput::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    const JexInput* input = JEX->_input;
    if (isReleased(input, DIK_RETURN)) {
        MyRootObject* root = MyRootObject::current();
        PlayerInfo* player = root ? root->findLocalPlayerInfo() : nullptr;
        // An empty line or a missing player still closes the entry.
        if (_message[0] != '\0' && player) player->sendChatMessage(UString(_message));
        bFinished = true;
    }
    if (isReleased(input, DIK_ESCAPE)) bFinished = true;
}

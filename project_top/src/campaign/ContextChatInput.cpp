/*
 * Collects one typed line and hands it to the local player's record when Enter is let go. The text
 * field writes into the buffer that this context owns, and the tick reads that buffer after the
 * children have ticked. Finishing is only a flag here; the owner acts on it.
 */
#include "campaign/ContextChatInput.h"

#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "core/Jex.h"
#include "gfx/Camera.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "widgets/FramePanel.h"
#include "widgets/MenuTextField.h"

namespace {

// True in the single frame in which the key goes from down to up; false without an input device.
bool isReleased(const JexInput* input, int key) {
    return input && !input->_keys[key] && input->_prevKeys[key];
}

}  // namespace

static_assert(ContextChatInput::MAX_TYPED <= PlayerInfo::MAX_CHAT_MESSAGE,
              "the chat field accepts no more than a chat line carries");
static_assert(ContextChatInput::MAX_TYPED < ContextChatInput::MESSAGE_SIZE,
              "the typed line and its terminating zero fit the buffer");

ContextChatInput::ContextChatInput() {
    const float halfHeight = Camera::halfHeight();
    addChild(new FramePanel(0.0f, -halfHeight, 0.0f, UString(), Camera::fovWidth() - 100.0f, 140.0f,
                            false));
    auto* field = new MenuTextField(75.0f, -halfHeight + 30.0f, 0.0f,
                                    UString(JEX->_language->getText(TEXT_SENDCHATMESSAGE)),
                                    UString(), _message, MAX_TYPED);
    field->setWidth(int(Camera::halfWidth()));
    field->bForceHover = true;
    addChild(field);
    _field.set(field);
}

ContextChatInput::~ContextChatInput() = default;

void ContextChatInput::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    const JexInput* input = JEX->_input.get();
    if (isReleased(input, DIK_RETURN)) {
        MyRootObject* root = MyRootObject::current();
        PlayerInfo* player = root ? root->findLocalPlayerInfo() : nullptr;
        // An empty line, or a missing root or player record, sends nothing, but the entry still
        // closes.
        if (_message[0] != '\0' && player) player->sendChatMessage(UString(_message));
        bFinished = true;
    }
    if (isReleased(input, DIK_ESCAPE)) bFinished = true;
}

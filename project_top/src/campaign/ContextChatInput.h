#pragma once

#include "core/ObjectRef.h"
#include "gfx/Context.h"

class MenuTextField;

// The one-line chat entry of a client in a network game: a panel at the
// bottom of the screen with a text field. Enter sends the typed line through
// the local player's record, Escape closes it without sending. Both act when
// the key is let go. It is local to its client and never replicated; the
// root object creates, polls and deletes it.
class ContextChatInput : public Context {
public:
    static constexpr int MESSAGE_SIZE = 256;
    // Bytes the field accepts: never more than a chat line may carry on the
    // wire, so what is typed is what arrives.
    static constexpr int MAX_TYPED = 25;

    ContextChatInput();
    ~ContextChatInput() override;

    void tickContents(double t, double dt) override;

    // The typed line, zero-terminated.
    char _message[MESSAGE_SIZE] = {};
    // Owned as a child; the input reads the typed line from _message, not
    // from the field, so it goes on the same without it.
    ObjectRefTo<MenuTextField> _field{this};
};

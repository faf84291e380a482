#pragma once

#include "gfx/Context.h"

// The one-line chat entry of a client in a network game: Enter sends the
// typed line through the local player's record, Escape closes it without
// sending. Both act when the key is let go. It is local to its client and
// never replicated; the root object creates, polls and deletes it.
class ContextChatInput : public Context {
public:
    static constexpr int MESSAGE_SIZE = 256;

    void tickContents(double t, double dt) override;

    // The typed line, zero-terminated.
    char _message[MESSAGE_SIZE] = {};
};

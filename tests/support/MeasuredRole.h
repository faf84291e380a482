#pragma once

#include <algorithm>

#include "campaign/MyServer.h"

// A game role that keeps the length of the largest message of commands it
// sent: what its own play and its peers' messages made it write in one
// network tick.
template <class Role>
class MeasuredRole : public Role {
public:
    using Role::Role;

    void flushCommands() override {
        largestCommandMessage = std::max(largestCommandMessage, this->commandPacket.getLength());
        Role::flushCommands();
    }

    int largestCommandMessage = 0;
};

using MeasuredServer = MeasuredRole<MyServer>;

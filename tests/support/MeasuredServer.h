#pragma once

#include <algorithm>

#include "campaign/MyServer.h"

// The game's server, keeping the length of the largest command message that
// it sent its clients: what its own play and its clients' messages made it
// write in one network tick.
class MeasuredServer : public MyServer {
public:
    using MyServer::MyServer;

    void flushCommands() override {
        largestCommandMessage = std::max(largestCommandMessage, commandPacket.getLength());
        MyServer::flushCommands();
    }

    int largestCommandMessage = 0;
};

#pragma once

#include <memory>

#include "gfx/Context.h"

class MyServer;

// A developer's screen for trying the game's networking on one machine: it
// hosts a LAN game and lets the developer add clients that connect to it
// over "localhost", each drawing its status overlay. Q starts a host when
// none runs, W ends it, A adds a client (only while a host runs: there is
// nothing to connect to otherwise), S removes the newest client. Escape does
// not close it. No screen of the program opens it.
class ContextNetTest : public Context {
public:
    static constexpr int MAX_NODES = 4;

    // Starts the host.
    ContextNetTest();
    // The clients go with the screen as its children, the host with its
    // owner.
    ~ContextNetTest() override;

    // The host's frame, the clients' frames, then the keys.
    void tickContents(double t, double dt) override;
    // The host, then the clients.
    void drawContents() override;

    std::unique_ptr<MyServer> _server;

private:
    void startHost();
    void addClient();
    void removeNewestClient();
    // Spreads the clients' overlays along the top of the view.
    void layOutOverlays();
};

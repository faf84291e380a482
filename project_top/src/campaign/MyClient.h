#pragma once

#include <memory>

#include "core/ObjectRef.h"
#include "core/Vec3.h"
#include "net/Client.h"

class Context;
class MessageLog;

// The game's client role: it draws the session's game as its player sees it
// and keeps a small message log at the lower right of the screen for
// connection news and the system messages the root object sends (joins,
// leaves, chat). With two players on one computer only the first player's
// role shows the log and the network overlay.
class MyClient : public Client {
public:
    // Lines the log keeps, and how long it shows after its newest line.
    static constexpr int LOG_LINES = 4;
    static constexpr double LOG_SHOW_TIME = 4.0;
    // Right-aligned, one line height lower.
    static constexpr int LOG_TEXT_FLAGS = 40;

    MyClient(const UString& applicationId, double version, const UString& playerName, int gameType);
    ~MyClient() override;

    // The role's frame, then the log's.
    void tick(double time, double timeStep) override;
    // A call from the server runs only once the root holds its game: the
    // game's bodies need the controller. Before that it is refused.
    void processCommand(Packet& message, int code) override;
    // The root's state comes first: the game's objects find the controller
    // through it when they take theirs.
    bool mayTakeState(const JexBase& object) const override;
    void draw() override;
    void onConnect(Node* node) override;
    void onNodeDisconnected(Node* node) override;
    void onRefused(UString reason) override;
    // The matchmaking server's datagrams go to the session screen.
    void serviceInPacket(Packet* datagram) override;
    // Shows the line in the message log.
    void addLogLine(const UString& line);

    // Owned by messageContext; held by a reference that clears itself, and
    // news for a log that is gone is dropped.
    ObjectRefTo<MessageLog> messageLog{this};
    Vec3 debugOverlayPos{0.0f, 280.0f, 0.0f};
    // A screen of its own, one unit one pixel, so that the log stays in
    // screen coordinates whatever the game's camera does.
    std::unique_ptr<Context> messageContext;
};

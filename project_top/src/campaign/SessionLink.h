#pragma once

class Packet;
class UString;

// What the game's server and client roles tell the session screen that runs
// them, and the matchmaking replies they hand on. The screen sits above the
// campaign, so the session folder installs the answer while the program
// starts (session/ScreenSessionLink.cpp).
class SessionLink {
public:
    // The installed link, or null.
    static SessionLink* current();
    // Returns true, for use in a static initialiser.
    static bool install(SessionLink* link);

    // A line for the session screen's log, while the screen is open.
    virtual void addLogLine(const UString& line) = 0;
    // Asks the open session screen for an early heartbeat to the matchmaking
    // server; false when no session screen is open.
    virtual bool requestHeartbeatSoon() = 0;
    // Takes a datagram from the matchmaking server; false leaves it to the
    // role.
    virtual bool divert(Packet& datagram) = 0;

protected:
    SessionLink() = default;
    ~SessionLink() = default;
};

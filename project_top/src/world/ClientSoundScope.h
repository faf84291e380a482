#pragma once

class NetRole;

// The stretch of code in which a game object plays a sound. One process
// plays each sound once: only a client role plays, and of two local players'
// client roles only the first one's, so the server and the second local
// player stay silent. While the scope is open on the role that plays, the
// role's bExecutesOnServer flag is cleared, so that whatever the sound code
// does counts as client-side work; the flag comes back when the scope ends.
class ClientSoundScope {
public:
    ClientSoundScope();
    ~ClientSoundScope();
    ClientSoundScope(const ClientSoundScope&) = delete;
    ClientSoundScope& operator=(const ClientSoundScope&) = delete;

    // Whether the current role is the one that plays sounds.
    bool plays() const { return _role != nullptr; }

private:
    NetRole* _role = nullptr;
    bool _savedExecutesOnServer = false;
};

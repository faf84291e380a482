#pragma once

#include "net/RoleSection.h"

// The stretch of code in which a game object plays a sound. One process
// plays each sound once: only a client role plays, and of two local players'
// client roles only the first one's, so the server and the second local
// player stay silent. On the role that plays the scope is a client section,
// so that whatever the sound code does counts as client-side work.
class ClientSoundScope {
public:
    ClientSoundScope();

    // Whether the current role is the one that plays sounds.
    bool plays() const { return _section.runs(); }

private:
    RoleSection _section;
};

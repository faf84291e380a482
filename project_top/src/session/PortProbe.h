#pragma once

class NetAddress;

// Whether a UDP port can be taken now: the session's connections treat a
// failed bind as fatal, so a port that another program may hold is tried
// first with a socket of its own, which is closed again at once.
class PortProbe {
public:
    static bool canBind(const NetAddress& address);
};

#pragma once

class NetRole;

// A stretch of code that runs as one side alone, inside a body that every
// peer runs. While the section is open one of its role's side flags is
// cleared, and it comes back when the section ends. A server section
// (bExecutesOnClient cleared) sends the calls it makes and the objects it
// registers to the clients; a client section (bExecutesOnServer cleared)
// sends its server calls to the server and counts as client-side work for
// effects and sounds. A section on no role is closed and changes nothing.
class RoleSection {
public:
    enum Side { SERVER_SECTION, CLIENT_SECTION };

    // A section on the current role, whichever side that role is.
    explicit RoleSection(Side side);
    // A section on the given role, or a closed one for null.
    RoleSection(Side side, NetRole* role);
    // Open only on the server: the server copy's share of the body.
    static RoleSection serverOnly();
    // Open only on a client: the cosmetic share of the body.
    static RoleSection clientOnly();
    ~RoleSection();
    RoleSection(const RoleSection&) = delete;
    RoleSection& operator=(const RoleSection&) = delete;

    // Whether the section is open, i.e. its code is to run here.
    bool runs() const { return _role != nullptr; }

private:
    NetRole* _role;
    bool NetRole::*_flag;
    bool _saved = false;
};

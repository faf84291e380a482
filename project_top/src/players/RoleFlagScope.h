#pragma once

class NetRole;

// A stretch of code that runs as one side alone: while the scope is open one
// of the current role's side flags is cleared, and it comes back when the
// scope ends. A server section (bExecutesOnClient cleared) sends the calls it
// makes to the clients even inside a body that runs on every peer; a client
// section (bExecutesOnServer cleared) sends its server calls to the server
// and counts as client-side work for effects and sounds.
class RoleFlagScope {
public:
    enum Side { SERVER_SECTION, CLIENT_SECTION };

    explicit RoleFlagScope(Side side);
    ~RoleFlagScope();
    RoleFlagScope(const RoleFlagScope&) = delete;
    RoleFlagScope& operator=(const RoleFlagScope&) = delete;

private:
    NetRole* _role;
    bool NetRole::*_flag;
    bool _saved;
};

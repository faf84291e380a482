#pragma once

class NetRole;

// A role makes itself the current one when it is made. A screen that makes
// roles outside of any role's turn keeps one of these while it does, so that
// the role that was current before comes back when it goes; when the network
// service went meanwhile there is nothing to restore it to.
class KeepCurrentRole {
public:
    KeepCurrentRole();
    ~KeepCurrentRole();
    KeepCurrentRole(const KeepCurrentRole&) = delete;
    KeepCurrentRole& operator=(const KeepCurrentRole&) = delete;

private:
    NetRole* _saved;
};

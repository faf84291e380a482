#pragma once

class NetRole;

// The stretch of code that only the server copy of an object runs, inside a
// body that every peer runs. On the server the role's bExecutesOnClient flag
// is cleared while the scope is open, so that the objects the code registers
// and the calls it makes reach the clients; the flag comes back at the end.
// On a client the scope is closed and the code is skipped.
class ServerOnlyScope {
public:
    ServerOnlyScope();
    ~ServerOnlyScope();
    ServerOnlyScope(const ServerOnlyScope&) = delete;
    ServerOnlyScope& operator=(const ServerOnlyScope&) = delete;

    // Whether the current role is the server.
    bool runs() const { return _role != nullptr; }

private:
    NetRole* _role = nullptr;
    bool _savedExecutesOnClient = false;
};

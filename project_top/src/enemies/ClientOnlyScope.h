#pragma once

class NetRole;

// The stretch of cosmetic code that only client copies of an object run
// (effects, sprite frames), inside a body that every peer runs. On a client
// the role's bExecutesOnServer flag is cleared while the scope is open and
// restored at its end; on the server the scope is closed.
class ClientOnlyScope {
public:
    ClientOnlyScope();
    ~ClientOnlyScope();
    ClientOnlyScope(const ClientOnlyScope&) = delete;
    ClientOnlyScope& operator=(const ClientOnlyScope&) = delete;

    // Whether the current role is a client.
    bool runs() const { return _role != nullptr; }

private:
    NetRole* _role = nullptr;
    bool _savedExecutesOnServer = false;
};

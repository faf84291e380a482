#pragma once

#include <cstdint>

#include "core/RuntimeClass.h"
#include "core/UString.h"
#include "net/DatagramQueue.h"
#include "net/NetAddress.h"

class MemoryIniFile;
class NetRole;

// The engine's network service. It holds the current network role (the one
// that is ticking, drawing or being set up; everything that replicates
// reaches its role through it), the localhost-emulation setting and the
// in-process link: with emulation on, every connection opened on 127.0.0.1
// exchanges its datagrams through this queue instead of a socket, so that a
// server and its clients in one process talk without the system's network.
class JexNetwork {
public:
    static RuntimeClass classInfo;
    virtual RuntimeClass* getClass() const { return &classInfo; }
    // Reads [JexNetwork] "bEmulateLocalhost", "webServer" and
    // "lanDiscoveryAddress" from the user configuration, writing their
    // defaults there first when they are missing. Without a configuration
    // emulation is on.
    JexNetwork();
    virtual ~JexNetwork();
    JexNetwork(const JexNetwork&) = delete;
    JexNetwork& operator=(const JexNetwork&) = delete;

    // The current role; null when there is no engine, no network service or
    // no role is current, so callers outside any session need no checks.
    static NetRole* currentRole();
    // The engine clock in seconds, on which every network time is taken; the
    // platform's counter when the engine has no clock.
    static double now();
    // The system's description of an error number.
    static UString errorText(int32_t error);

    // The port of the next emulated connection: 1, 2, 3 and so on.
    uint16_t nextEmulatedPort();
    // Queues a copy of the datagram; the queue reuses its slots, so steady
    // traffic allocates nothing.
    void queueEmulatedPacket(NetAddress from, NetAddress to, const uint8_t* data, int32_t length);
    // Takes the oldest datagram addressed to `to` into the buffer, which must
    // hold `capacity` bytes; false when none is queued.
    bool receiveEmulatedPacket(NetAddress& from, const NetAddress& to, uint8_t* buffer,
                               int32_t capacity, int32_t& length);
    // Called when the connection at this address closes: its datagrams
    // still queued go, those it sent and those nobody can now receive.
    void flushEmulatedPackets(const NetAddress& address);
    int countEmulatedPackets() const { return _emulatedQueue.count(); }

    bool bEmulateLocalhost = false;
    NetRole* _currentRole = nullptr;

private:
    static void readServiceAddresses(MemoryIniFile& config);

    uint16_t _nextEmulatedPort = 1;
    // The datagrams between emulated connections, oldest first.
    DatagramQueue _emulatedQueue;
};

// The current role, for code that runs while a role is known to be current
// and for the code that makes a role current.
#define THEROLE (JEX->_network->_currentRole)

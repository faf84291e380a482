#pragma once

#include "net/NetAddress.h"

// The one home of the LAN discovery address: a client looking for a LAN game
// broadcasts its connection request there, and a host listens on its port
// and answers the client directly; the network wizard opens the port once.
// The network service sets it from the user configuration at start-up;
// tests set a loopback broadcast address so that nothing leaves the machine.
class LanDiscoverySettings {
public:
    static constexpr uint32_t DEFAULT_IP = NetAddress::BROADCAST;
    static constexpr uint16_t DEFAULT_PORT = 23006;

    static const NetAddress& address();
    static void setAddress(const NetAddress& address);

private:
    static NetAddress& stored();
};

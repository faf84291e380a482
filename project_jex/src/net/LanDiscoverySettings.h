#pragma once

#include "net/NetAddress.h"

// The one home of the LAN discovery address: where a host's announcements
// are broadcast, and whose port the network wizard opens once. The network
// service sets it from the user configuration at start-up; tests set a
// loopback broadcast address so that nothing leaves the machine.
class LanDiscoverySettings {
public:
    static constexpr uint32_t DEFAULT_IP = NetAddress::BROADCAST;
    static constexpr uint16_t DEFAULT_PORT = 23006;

    static const NetAddress& address();
    static void setAddress(const NetAddress& address);

private:
    static NetAddress& stored();
};

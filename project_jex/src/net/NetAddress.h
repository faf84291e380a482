#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

#include "core/UString.h"

// An IPv4 endpoint: address and UDP port, kept as the socket address record
// that the socket calls take, so it can be handed to them unchanged. The
// accessors speak host order: the first dotted number is the most significant
// byte of the address. Two addresses are the same endpoint when getIP and
// getPort agree.
class NetAddress {
public:
    // The length that goes with getSockAddr in every socket call.
    static constexpr socklen_t sizeofSockAddr = sizeof(sockaddr_in);
    // 127.0.0.1, what "localhost" names.
    static constexpr uint32_t LOOPBACK = 0x7F000001u;
    // 255.255.255.255, every host of the local network.
    static constexpr uint32_t BROADCAST = 0xFFFFFFFFu;

    NetAddress();
    NetAddress(uint32_t ip, uint16_t port);
    // Resolves the host name (see setBoth).
    NetAddress(const UString& hostName, uint16_t port);
    // A text "host:port"; without a colon the port is 0.
    explicit NetAddress(const UString& text);

    uint32_t getIP() const;
    uint16_t getPort() const;
    bool sameEndpoint(const NetAddress& other) const {
        return getIP() == other.getIP() && getPort() == other.getPort();
    }
    void setIP(uint32_t ip);
    void setPort(uint16_t port);

    sockaddr* getSockAddr() { return reinterpret_cast<sockaddr*>(&_address); }
    const sockaddr* getSockAddr() const { return reinterpret_cast<const sockaddr*>(&_address); }

    // "a.b.c.d:port".
    UString toString() const;

    // "localhost" means 127.0.0.1 without a lookup; any other name is looked
    // up (dotted numbers included) and its first IPv4 address taken. A name
    // that does not resolve gives 127.0.0.1 port 0, so the caller finds out
    // only when nothing answers.
    void setBoth(const UString& hostName, uint16_t port);

    // Whether the text reads as four numbers and a port, "%d.%d.%d.%d:%d";
    // callers test addresses received as text with it before using them.
    static bool parse(const UString& text);
    // A text that begins "a.b.c.d:port" with four numbers 0 to 255 and a port
    // 1 to 65535, read without any name lookup; what follows the port is
    // ignored. False, with the address untouched, for anything else.
    static bool readDotted(const UString& text, NetAddress& address);
    // The host and port parts of a "host:port" text: the host up to the first
    // colon, the port read after it as "%d" does (0 when no number starts
    // there) and cut to 16 bits.
    static void splitText(const UString& text, UString& hostName, uint16_t& port);

private:
    void clear();

    sockaddr_in _address;
};

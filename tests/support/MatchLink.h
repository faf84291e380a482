#pragma once

#include <cstdint>

#include "core/Packet.h"
#include "net/NetAddress.h"

// Where a crowd's members send their datagrams and read the replies: the
// matchmaker's rules themselves on a clock of the crowd's own, or a server
// program over loopback sockets in real time.
class MatchLink {
public:
    virtual ~MatchLink() = default;
    // A new endpoint on the address (host order), with a port of its own.
    virtual NetAddress open(uint32_t ip) = 0;
    virtual void close(const NetAddress& endpoint) = 0;
    virtual void send(const NetAddress& from, Packet& datagram) = 0;
    // One datagram from a fresh endpoint of the address, that sends nothing
    // more and whose replies nobody reads: a forged source.
    virtual void sendOnce(uint32_t ip, Packet& datagram) {
        const NetAddress endpoint = open(ip);
        send(endpoint, datagram);
        close(endpoint);
    }
    // The next reply that came to the endpoint, ready to read; false when
    // none waits.
    virtual bool receive(const NetAddress& at, Packet& reply) = 0;
    // How many replies have come to the crowd's endpoints so far, from a
    // link that counts them, so that a reader of many endpoints reads them
    // only once one came; -1 from one that does not.
    virtual long repliesCome() const { return -1; }
    // Seconds since the crowd began.
    virtual double now() const = 0;
    // Lets a step of time pass: the crowd's own clock moves on, or the real
    // one is waited for.
    virtual void step() = 0;
    // Moves the crowd's clock and the server's on by the seconds at once,
    // while nobody sends: an hour of silence plays in a moment.
    virtual void skip(double seconds) = 0;
};

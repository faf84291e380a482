#pragma once

#include <cstdint>

#include "core/JexBase.h"

// The traffic of one connection during one second: datagrams and bytes each
// way (bytes count 28 more per datagram for the IP and UDP headers, payload
// counts do not), losses of the loss simulation, the resend traffic and
// out-of-order arrivals of the reliable link, and the commands a role wrote,
// by command code. Counters are only ever added to.
class NetStatsBucket : public JexBase {
public:
    static constexpr int COMMAND_COUNTS = 16;

    // The counters a graph can show.
    enum Counter {
        PACKETS_OUT,
        PACKETS_IN,
        BYTES_OUT,
        BYTES_IN,
        PAYLOAD_OUT,
        PAYLOAD_IN,
        RESEND_REQUESTS,
        RESENDS,
        PACKETS_LOST,
        OUT_OF_ORDER
    };

    // The second from startTime to startTime + 1, every counter 0.
    explicit NetStatsBucket(double startTime);

    // Every counter back to 0; the times stay.
    void reset();
    // Adds every counter of the other bucket to this one; the times stay.
    void accumulate(const NetStatsBucket& other);
    int32_t getCounter(Counter counter) const;

    int32_t packetsOut = 0;
    int32_t packetsIn = 0;
    int32_t bytesOut = 0;
    int32_t bytesIn = 0;
    int32_t payloadOut = 0;
    int32_t payloadIn = 0;
    int32_t resendRequests = 0;
    int32_t resends = 0;
    int32_t packetsLost = 0;
    int32_t outOfOrder = 0;
    double startTime;
    double endTime;
    double duration = 1.0;
    int32_t commandCounts[COMMAND_COUNTS] = {};
};

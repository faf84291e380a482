#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ConnectionPace.h"
#include "PlaceShares.h"
#include "RequestLog.h"
#include "RoomPolicy.h"

class Site;
struct Reply;
struct Request;

// Serves every connection of a listening socket from one thread over
// non-blocking sockets, so that a client that stalls, before or after its
// request head, holds nothing but its own connection and never the server.
//
// It takes at most MAX_CONNECTIONS connections at once, and at most its
// share of them (placesPerAddress) from one client address: a connection
// beyond that share is answered 503 and closed at once, so that one address
// cannot hold every place. Those beyond MAX_CONNECTIONS wait in the
// listener's backlog until a place is free or a held connection may give
// way to them (RoomPolicy); one taken then that no connection gives way to
// is answered 503 and closed at once. Every request is logged as one line
// on standard output, at a bounded rate for each client address
// (RequestLog).
//
// SIGTERM and SIGINT stop it: it closes every connection, which removes the
// uploads still arriving, and returns.
class HttpServer {
public:
    // Each may hold a socket and a file open, which keeps the server well
    // inside the usual limit of 1024 descriptors.
    static constexpr size_t MAX_CONNECTIONS = 256;
    // The largest read from a socket; also bounds what an upload buffers.
    static constexpr size_t READ_CHUNK = 65536;
    // Connections of one client address, at most: an eighth of them, as
    // many as the busiest router's players upload at once and far more than
    // one browser opens.
    static constexpr size_t PLACES_PER_ADDRESS = MAX_CONNECTIONS / 8;

    // listener is a non-blocking listening socket, left open.
    HttpServer(int listener, Site& site, size_t placesPerAddress = PLACES_PER_ADDRESS);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Serves until SIGTERM or SIGINT.
    void run();

private:
    using Clock = ConnectionPace::Clock;
    using TimePoint = ConnectionPace::TimePoint;
    struct Connection;

    bool waitForEvents();
    void admitWaiting();
    // The held connections as the room policy sees them.
    const std::vector<RoomPolicy::Holder>& holders();
    // Drops the connection that gives way to a newcomer from the address:
    // false when none does.
    bool makeRoom(uint32_t newcomer, TimePoint now);
    // Answers a connection that finds no place 503, and closes it.
    void refuse(int fd, uint32_t peer, const std::string& why, TimePoint now);
    void drop(Connection& connection, RoomPolicy::Reason reason, TimePoint now);
    void stop();

    void onEvent(Connection& connection);
    void onTimeout(Connection& connection);
    ssize_t receive(Connection& connection, size_t limit);
    void receiveHead(Connection& connection);
    void startRequest(Connection& connection, const char* early, size_t size);
    void receiveBody(Connection& connection);
    void takeBody(Connection& connection, const char* bytes, size_t size);
    void respond(Connection& connection, const Reply& reply);
    void sendReply(Connection& connection);

    const int _listener;
    // Readable once SIGTERM or SIGINT has come.
    const int _stopSignals;
    Site& _site;
    const size_t _placesPerAddress;
    RequestLog _log;
    PlaceShares _shares;
    const RoomPolicy _room{_shares};
    std::vector<std::unique_ptr<Connection>> _connections;
    // Kept between uses, so that they are not allocated again each time.
    std::vector<RoomPolicy::Holder> _holders;
    std::vector<RoomPolicy::Candidate> _candidates;
    // The stop signals', the listener's, then one for each connection.
    std::vector<pollfd> _events;
    char _chunk[READ_CHUNK];
};

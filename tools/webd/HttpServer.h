#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "ConnectionPace.h"
#include "RequestLog.h"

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
// listener's backlog until a place is free, and while they wait a
// connection that is behind may be dropped for them (see ConnectionPace),
// the one most behind first. Every request is logged as one line on
// standard output, at a bounded rate for each client address (RequestLog).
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
    // The connections that may make room, the one most behind first.
    std::vector<Connection*> behind(TimePoint now) const;
    size_t connectionsFrom(uint32_t peer) const;
    // Answers a connection beyond its address's share, and closes it.
    void refuseCrowded(int fd, uint32_t peer, TimePoint now);
    void drop(Connection& connection, TimePoint now);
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
    std::vector<std::unique_ptr<Connection>> _connections;
    // The stop signals', the listener's, then one for each connection.
    std::vector<pollfd> _events;
    char _chunk[READ_CHUNK];
};

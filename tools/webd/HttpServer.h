#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "ConnectionPace.h"

class Site;
struct Reply;
struct Request;

// Serves every connection of a listening socket from one thread over
// non-blocking sockets, so that a client that stalls, before or after its
// request head, holds nothing but its own connection and never the server.
//
// It takes at most MAX_CONNECTIONS connections at once; those beyond wait in
// the listener's backlog until a place is free, and while they wait a
// connection that makes no progress may be dropped for them (see
// ConnectionPace), the one silent longest first. Every request is logged as
// one line on standard output.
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

    // listener is a non-blocking listening socket, left open.
    HttpServer(int listener, Site& site);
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
    std::vector<Connection*> quietest(TimePoint now) const;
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
    std::vector<std::unique_ptr<Connection>> _connections;
    // The stop signals', the listener's, then one for each connection.
    std::vector<pollfd> _events;
    char _chunk[READ_CHUNK];
};

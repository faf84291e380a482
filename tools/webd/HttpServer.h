#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AddressShares.h"
#include "ConnectionPace.h"
#include "Reply.h"
#include "RoomPolicy.h"
#include "SharedPlaces.h"
#include "StopSignals.h"

class RequestLog;
class Site;
struct Request;

// Serves every connection of a listening socket from one thread over
// non-blocking sockets, so that a client that stalls, before or after its
// request head, holds nothing but its own connection and never the server.
//
// It takes at most MAX_CONNECTIONS connections at once, from any client
// while places are free. Those beyond wait in the listener's backlog until a
// place is free or a held connection may give way to them within a
// newcomer's wait (RoomPolicy): so the places are shared out between
// networks only when a crowd contends for them. One taken then that no
// connection gives way to yet waits while one will within
// RoomPolicy::PLACE_WAIT, a place that is freed going to the newcomer that
// waited longest; else it is answered 503 and closed at once. Meanwhile a
// newcomer whose whole request is in and needs no store (a GET, the network
// test) is answered without a place, so that a crowd that holds every place
// keeps no one from the pages and the network test.
//
// The newcomers that wait hold the places of a queue of MAX_WAITING, which
// is shared by the rule of the places (SharedPlaces): while it has room,
// anyone waits; once it is full, a newcomer of a network that holds less of
// it takes the queued place of the newest newcomer of the network that holds
// the most, which is turned away, and a newcomer of that network is turned
// away itself. One turned away is answered without a place when its whole
// request is in and needs none, else 503. So a crowd of one network, however
// many connections it keeps waiting, holds at most its share of the queue,
// and a player's request waits in the queue beside it until it comes in
// and is answered.
//
// Every request is logged as one line, at a bounded rate for each client
// address (RequestLog). SIGTERM and SIGINT stop it: it closes every
// connection, which removes the uploads still arriving, and returns.
class HttpServer {
public:
    // Each may hold a socket and a file open, and as many newcomers may
    // wait for a place, a socket each, which keeps the server well inside
    // the usual limit of 1024 descriptors.
    static constexpr size_t MAX_CONNECTIONS = 256;
    static constexpr size_t MAX_WAITING = MAX_CONNECTIONS;
    // The largest read from a socket; also bounds what an upload buffers.
    static constexpr size_t READ_CHUNK = 65536;
    // The largest reply given without a place: one that the socket's empty
    // buffer surely takes whole.
    static constexpr size_t MAX_REPLY_WITHOUT_PLACE = 4096;

    // listener is a non-blocking listening socket, left open; log takes the
    // line of each request.
    HttpServer(int listener, Site& site, RequestLog& log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // What it closed as it stopped.
    struct Stopped {
        // "SIGTERM", "SIGINT".
        const char* signal;
        size_t connections;
        size_t arrivingUploads;
    };

    // Serves until SIGTERM or SIGINT.
    Stopped run();

private:
    using Clock = ConnectionPace::Clock;
    using TimePoint = ConnectionPace::TimePoint;
    struct Connection;
    // The queue's places, each held by a newcomer's socket.
    using Queue = SharedPlaces<int>;
    // A connection taken from the listener that waits for a place: since
    // when, when one may come for it, whether its request was looked at
    // since it came, and its place in the queue.
    struct Newcomer {
        int fd;
        uint32_t peer;
        TimePoint came;
        TimePoint retry;
        bool bLooked = false;
        Queue::Handle queued = Queue::NONE;
    };

    bool waitForEvents();
    void admitWaiting();
    // Gives the newcomer a place in the queue, or turns it or the one it
    // takes the place of away.
    void queue(Newcomer& newcomer, TimePoint now);
    // Answers those of the newcomers whose request came in that need no
    // place.
    void lookAtNewcomers();
    void placeNewcomers();
    // Gives the newcomer a place, free or made, or refuses it: whether it
    // keeps waiting for one, with the time to try again.
    bool keepsWaiting(Newcomer& newcomer, TimePoint now);
    // The held connections as the room policy sees them.
    const std::vector<RoomPolicy::Holder>& holders();
    // Answers the newcomer, and closes it, when its whole request is in and
    // needs no store: whether it did. Otherwise it was looked at, once its
    // client sent something.
    bool answeredWithoutPlace(Newcomer& newcomer, TimePoint now);
    // The reply to a request that needs no place, with bodyIn bytes of its
    // body in; none when it needs one.
    std::optional<Reply> replyWithoutPlace(const Request& request, size_t bodyIn);
    // Drops the connection that gives way to the newcomer: whether one did.
    bool madeRoomFor(const Newcomer& newcomer, TimePoint now);
    // Answers a newcomer that finds no place, without one or else 503, and
    // closes it.
    void turnAway(Newcomer& newcomer, const std::string& why, TimePoint now);
    void refuse(int fd, uint32_t peer, const std::string& why, TimePoint now);
    // Drops the connection that gives way to a newcomer from the address.
    void drop(Connection& connection, const RoomPolicy::Candidate& candidate, uint32_t newcomer,
              TimePoint now);
    Stopped stop();

    void onEvent(Connection& connection);
    void onTimeout(Connection& connection);
    ssize_t receive(Connection& connection, size_t limit);
    void receiveHead(Connection& connection);
    void startRequest(Connection& connection, const char* early, size_t size);
    void receiveBody(Connection& connection);
    void takeBody(Connection& connection, const char* bytes, size_t size);
    // Its upload is refused with the status: the rest of its body is read
    // for nothing.
    void refuseUpload(Connection& connection, int status);
    void respond(Connection& connection, const Reply& reply);
    void sendReply(Connection& connection);

    const int _listener;
    StopSignals _stopSignals;
    Site& _site;
    RequestLog& _log;
    // The places each client address holds, one for each connection.
    AddressShares _places;
    const RoomPolicy _room{_places};
    std::vector<std::unique_ptr<Connection>> _connections;
    // Those that wait, oldest first, each holding a place of the queue.
    std::vector<Newcomer> _newcomers;
    Queue _queue{MAX_WAITING, Queue::Goes::NEWEST};
    // Kept between uses, so that they are not allocated again each time.
    std::vector<RoomPolicy::Holder> _holders;
    std::vector<pollfd> _unread;
    std::vector<RoomPolicy::Candidate> _candidates;
    // The stop signals', the listener's, one for each connection, then one
    // for each newcomer.
    std::vector<pollfd> _events;
    size_t _firstNewcomerEvent = 0;
    char _chunk[READ_CHUNK];
};

#include "HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "AddressText.h"
#include "IncomingUpload.h"
#include "Reply.h"
#include "RequestHeadReader.h"
#include "RequestLog.h"
#include "Site.h"

namespace {

bool isReadable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 0) > 0;
}

}  // namespace

// One client's connection, from its first byte to the end of its reply. It
// holds one place for its address while it lives.
struct HttpServer::Connection {
    enum class Stage { HEAD, BODY, REPLY, LINGER, CLOSED };

    Connection(int socket, uint32_t address, TimePoint now, AddressShares& shares)
        : fd(socket), peer(address), pace(now), places(shares) {
        places.add(peer, RoomPolicy::PLACE);
    }
    ~Connection() {
        places.remove(peer, RoomPolicy::PLACE);
        close(fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const Request& request() const { return head.request(); }
    // Whether its client has sent anything.
    bool hasSent() const { return stage != Stage::HEAD || !head.isEmpty(); }
    // Whether it waits for its client's bytes.
    bool isReading() const { return stage == Stage::HEAD || stage == Stage::BODY; }

    const int fd;
    // The client's IPv4 address, host order.
    const uint32_t peer;
    Stage stage = Stage::HEAD;
    ConnectionPace pace;
    AddressShares& places;
    RequestHeadReader head;
    uint64_t bodyReceived = 0;
    // The status the body is read for, when the request is to be refused
    // once its body is in.
    int refusal = 0;
    std::unique_ptr<IncomingUpload> upload;
    std::string reply;
    size_t sent = 0;
};

HttpServer::HttpServer(int listener, Site& site, RequestLog& log)
    : _listener(listener), _site(site), _log(log) {}

HttpServer::~HttpServer() = default;

HttpServer::Stopped HttpServer::run() {
    for (;;) {
        const bool bListened = waitForEvents();
        if (_events[0].revents != 0) return stop();
        const TimePoint now = Clock::now();
        _log.flush(now);
        for (size_t i = 0; i < _connections.size(); ++i) {
            Connection& connection = *_connections[i];
            if (_events[i + 2].revents != 0) onEvent(connection);
            // Its upload gave way to another network's, maybe while another
            // connection's bytes were taken.
            if (connection.upload && connection.upload->refusal() != 0) {
                refuseUpload(connection, connection.upload->refusal());
            }
            if (connection.stage != Connection::Stage::CLOSED &&
                now >= connection.pace.deadline()) {
                onTimeout(connection);
            }
        }
        _connections.erase(std::remove_if(_connections.begin(), _connections.end(),
                                          [](const std::unique_ptr<Connection>& connection) {
                                              return connection->stage == Connection::Stage::CLOSED;
                                          }),
                           _connections.end());
        lookAtNewcomers();
        placeNewcomers();
        if (bListened && _events[1].revents != 0) admitWaiting();
    }
}

// Returns whether the listener was waited on: while every place is taken,
// only once some connection may make room within a newcomer's wait.
bool HttpServer::waitForEvents() {
    const TimePoint now = Clock::now();
    TimePoint next = now + std::chrono::seconds(1);
    bool bListen = _connections.size() < MAX_CONNECTIONS;
    if (!bListen) {
        const TimePoint room = _room.roomForAnOutsiderFrom(holders(), now);
        // Until then it waits for the first that may.
        bListen = room <= now + RoomPolicy::PLACE_WAIT;
        if (!bListen) next = std::min(next, room - RoomPolicy::PLACE_WAIT);
    }
    _events.clear();
    _events.push_back(pollfd{_stopSignals.fd(), POLLIN, 0});
    _events.push_back(pollfd{bListen ? _listener : -1, POLLIN, 0});
    for (const std::unique_ptr<Connection>& connection : _connections) {
        const short wanted = connection->stage == Connection::Stage::REPLY ? POLLOUT : POLLIN;
        _events.push_back(pollfd{connection->fd, wanted, 0});
        next = std::min(next, connection->pace.deadline());
    }
    _firstNewcomerEvent = _events.size();
    for (const Newcomer& newcomer : _newcomers) {
        _events.push_back(pollfd{newcomer.bLooked ? -1 : newcomer.fd, POLLIN, 0});
        next = std::min(next, newcomer.retry);
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now);
    // Rounded up, so that a wait never ends just before a deadline.
    const int waitMs = static_cast<int>(std::max<long long>(wait.count() + 1, 0));
    if (poll(_events.data(), _events.size(), waitMs) < 0) {
        for (pollfd& event : _events) event.revents = 0;
    }
    return bListen;
}

// Takes the connections that wait in the backlog, while there is a place
// for them or a connection that may make room. One that finds none waits in
// the queue while one will come for it in time, else it is refused. At most
// as many are taken in one round as there are places, so that a client that
// comes back as fast as it is refused does not keep the others waiting.
void HttpServer::admitWaiting() {
    for (size_t taken = 0; taken < MAX_CONNECTIONS; ++taken) {
        const TimePoint now = Clock::now();
        const bool bFull = _connections.size() >= MAX_CONNECTIONS;
        if (bFull && (_room.roomForAnOutsiderFrom(holders(), now) > now + RoomPolicy::PLACE_WAIT ||
                      !isReadable(_listener))) {
            return;
        }
        sockaddr_in address{};
        socklen_t length = sizeof address;
        const int fd = accept4(_listener, reinterpret_cast<sockaddr*>(&address), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        Newcomer newcomer{fd, ntohl(address.sin_addr.s_addr), now, now};
        if (keepsWaiting(newcomer, now)) queue(newcomer, now);
    }
}

void HttpServer::queue(Newcomer& newcomer, TimePoint now) {
    const Queue::Taken taken = _queue.take(newcomer.peer, newcomer.fd);
    if (taken.handle == Queue::NONE) {
        turnAway(newcomer, "every place is held, and its network holds the most of the queue", now);
        return;
    }
    if (taken.gaveWay) {
        const auto gives =
            std::find_if(_newcomers.begin(), _newcomers.end(),
                         [&](const Newcomer& waiting) { return waiting.fd == *taken.gaveWay; });
        turnAway(*gives,
                 "every place is held, and its place in the queue went to " +
                     dottedIpv4(newcomer.peer) + ", whose " +
                     groupName(AddressShares::levelApart(gives->peer, newcomer.peer)) +
                     " holds less of it",
                 now);
        _newcomers.erase(gives);
    }
    newcomer.queued = taken.handle;
    _newcomers.push_back(newcomer);
}

// A newcomer is looked at when its request comes in; one whose request came
// in parts is looked at again when it is tried again for a place.
void HttpServer::lookAtNewcomers() {
    const TimePoint now = Clock::now();
    size_t waiting = 0;
    for (size_t i = 0; i < _newcomers.size(); ++i) {
        Newcomer& newcomer = _newcomers[i];
        if (_events[_firstNewcomerEvent + i].revents != 0 && answeredWithoutPlace(newcomer, now)) {
            _queue.release(newcomer.queued);
            continue;
        }
        _newcomers[waiting++] = newcomer;
    }
    _newcomers.resize(waiting);
}

// Gives the newcomers that wait their places in the order they came, a
// place that is free going to the first; one whose wait is over is refused.
void HttpServer::placeNewcomers() {
    const TimePoint now = Clock::now();
    size_t waiting = 0;
    for (Newcomer& newcomer : _newcomers) {
        const bool bFull = _connections.size() >= MAX_CONNECTIONS;
        if ((bFull && now < newcomer.retry) || keepsWaiting(newcomer, now)) {
            _newcomers[waiting++] = newcomer;
        } else {
            _queue.release(newcomer.queued);
        }
    }
    _newcomers.resize(waiting);
}

// It keeps waiting while a place will come for it in time, unless its
// request needs none.
bool HttpServer::keepsWaiting(Newcomer& newcomer, TimePoint now) {
    if (_connections.size() < MAX_CONNECTIONS || madeRoomFor(newcomer, now)) {
        _connections.push_back(
            std::make_unique<Connection>(newcomer.fd, newcomer.peer, now, _places));
        return false;
    }
    if (answeredWithoutPlace(newcomer, now)) return false;
    newcomer.retry = _room.roomForFrom(holders(), newcomer.peer, newcomer.came);
    if (newcomer.retry - newcomer.came > RoomPolicy::PLACE_WAIT) {
        refuse(newcomer.fd, newcomer.peer, "every place is held", now);
        return false;
    }
    return true;
}

// What the clients of reading connections sent and was not read yet is
// seen in one look at all their sockets.
const std::vector<RoomPolicy::Holder>& HttpServer::holders() {
    _unread.clear();
    for (const std::unique_ptr<Connection>& connection : _connections) {
        _unread.push_back(pollfd{connection->isReading() ? connection->fd : -1, POLLIN, 0});
    }
    if (poll(_unread.data(), _unread.size(), 0) < 0) {
        for (pollfd& socket : _unread) socket.revents = 0;
    }
    _holders.clear();
    for (size_t i = 0; i < _connections.size(); ++i) {
        _holders.push_back(RoomPolicy::Holder{_connections[i]->peer, &_connections[i]->pace,
                                              (_unread[i].revents & POLLIN) != 0});
    }
    return _holders;
}

bool HttpServer::madeRoomFor(const Newcomer& newcomer, TimePoint now) {
    _room.giversTo(holders(), newcomer.peer, now, newcomer.came, _candidates);
    if (_candidates.empty()) return false;
    const RoomPolicy::Candidate candidate = RoomPolicy::takeFirst(_candidates);
    drop(*_connections[candidate.holder], candidate, newcomer.peer, now);
    return true;
}

// Peeked at, so that a request that needs a place is read once it has one.
// One that sent nothing yet is looked at once it does.
bool HttpServer::answeredWithoutPlace(Newcomer& newcomer, TimePoint now) {
    const ssize_t got = recv(newcomer.fd, _chunk, sizeof _chunk, MSG_PEEK);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;
    newcomer.bLooked = true;
    if (got <= 0) return false;
    RequestHeadReader head;
    const size_t taken = head.take(_chunk, size_t(got));
    std::optional<Reply> reply;
    if (head.state() == RequestHeadReader::State::REFUSED) {
        reply = Reply::refusal(head.refusal());
    } else if (head.state() == RequestHeadReader::State::COMPLETE) {
        reply = replyWithoutPlace(head.request(), size_t(got) - taken);
    }
    if (!reply) return false;
    const std::string message = reply->message(head.request().method);
    if (message.size() > MAX_REPLY_WITHOUT_PLACE) return false;
    recv(newcomer.fd, _chunk, size_t(got), 0);
    send(newcomer.fd, message.data(), message.size(), MSG_NOSIGNAL);
    shutdown(newcomer.fd, SHUT_WR);
    close(newcomer.fd);
    reply->note += std::string(reply->note.empty() ? "" : ", ") + "answered without a place";
    const uint64_t bodyBytes = head.request().method == "POST" ? size_t(got) - taken : 0;
    _log.request(newcomer.peer, head.request(), bodyBytes, *reply, now);
    return true;
}

std::optional<Reply> HttpServer::replyWithoutPlace(const Request& request, size_t bodyIn) {
    if (request.method != "POST") return _site.answer(request, nullptr);
    if (std::optional<Reply> refusal = Site::refusalBeforeBody(request)) return refusal;
    if (Site::isUpload(request) || bodyIn < request.bodyLength) return std::nullopt;
    return _site.answer(request, nullptr);
}

void HttpServer::turnAway(Newcomer& newcomer, const std::string& why, TimePoint now) {
    if (!answeredWithoutPlace(newcomer, now)) refuse(newcomer.fd, newcomer.peer, why, now);
}

// Best effort: the reply fits the socket's empty buffer, and what the client
// has sent so far, a request head or the start of one, is read, since a
// close with unread input would reset the connection under the reply.
void HttpServer::refuse(int fd, uint32_t peer, const std::string& why, TimePoint now) {
    Reply crowded = Reply::refusal(503);
    crowded.note = why;
    const std::string message = crowded.message("GET");
    send(fd, message.data(), message.size(), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    recv(fd, _chunk, sizeof _chunk, 0);
    close(fd);
    _log.request(peer, Request(), 0, crowded, now);
}

void HttpServer::drop(Connection& connection, const RoomPolicy::Candidate& candidate,
                      uint32_t newcomer, TimePoint now) {
    if (connection.hasSent()) {
        Reply dropped = Reply::refusal(400);
        dropped.note = "dropped for " + dottedIpv4(newcomer);
        const std::string group = groupName(candidate.standing.level);
        if (candidate.reason == RoomPolicy::Reason::SHARE) {
            dropped.note += ", whose " + group + " holds fewer places";
        } else if (candidate.reason == RoomPolicy::Reason::WAITED) {
            dropped.note += " after its whole wait, whose " + group + " holds no more places";
        }
        if (connection.stage == Connection::Stage::BODY) {
            const bool bStoresNothing = connection.upload && connection.upload->parts() == 0;
            dropped.note += std::string(bStoresNothing ? ": no part begun in " : ": ") +
                            std::to_string(connection.bodyReceived) + " of " +
                            std::to_string(connection.request().bodyLength) + " body bytes";
        } else {
            const auto silence = std::chrono::duration_cast<std::chrono::milliseconds>(
                now - connection.pace.lastProgress());
            dropped.note += ": " + std::to_string(silence.count()) + " ms without progress";
        }
        _log.request(connection.peer, connection.request(), connection.bodyReceived, dropped, now);
    }
    _connections.erase(std::find_if(_connections.begin(), _connections.end(),
                                    [&connection](const std::unique_ptr<Connection>& held) {
                                        return held.get() == &connection;
                                    }));
}

HttpServer::Stopped HttpServer::stop() {
    const Stopped stopped{_stopSignals.take(), _connections.size(),
                          size_t(std::count_if(_connections.begin(), _connections.end(),
                                               [](const std::unique_ptr<Connection>& connection) {
                                                   return connection->upload != nullptr;
                                               }))};
    _connections.clear();
    for (const Newcomer& newcomer : _newcomers) close(newcomer.fd);
    _newcomers.clear();
    return stopped;
}

void HttpServer::onEvent(Connection& connection) {
    switch (connection.stage) {
        case Connection::Stage::HEAD:
            receiveHead(connection);
            break;
        case Connection::Stage::BODY:
            receiveBody(connection);
            break;
        case Connection::Stage::REPLY:
            sendReply(connection);
            break;
        case Connection::Stage::LINGER:
            if (receive(connection, READ_CHUNK) == 0) connection.stage = Connection::Stage::CLOSED;
            break;
        case Connection::Stage::CLOSED:
            break;
    }
}

// A client that sent nothing is let go without a word; one that is too slow
// with its request is told so.
void HttpServer::onTimeout(Connection& connection) {
    if (!connection.isReading() || !connection.hasSent()) {
        connection.stage = Connection::Stage::CLOSED;
        return;
    }
    Reply late = Reply::refusal(400);
    late.note = connection.stage == Connection::Stage::HEAD ? "head too slow" : "body too slow";
    respond(connection, late);
}

// Reads at most limit bytes into _chunk: their count, 0 when the client
// closed or failed, -1 when nothing is waiting.
ssize_t HttpServer::receive(Connection& connection, size_t limit) {
    const ssize_t got = recv(connection.fd, _chunk, std::min(limit, sizeof _chunk), 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return -1;
    if (got > 0) connection.pace.moved(size_t(got), Clock::now());
    return std::max<ssize_t>(got, 0);
}

void HttpServer::receiveHead(Connection& connection) {
    const ssize_t got = receive(connection, sizeof _chunk);
    if (got < 0) return;
    if (got == 0) {
        if (connection.head.isEmpty()) {
            connection.stage = Connection::Stage::CLOSED;
        } else {
            respond(connection, Reply::refusal(400));
        }
        return;
    }
    const size_t taken = connection.head.take(_chunk, size_t(got));
    switch (connection.head.state()) {
        case RequestHeadReader::State::INCOMPLETE:
            break;
        case RequestHeadReader::State::REFUSED:
            respond(connection, Reply::refusal(connection.head.refusal()));
            break;
        case RequestHeadReader::State::COMPLETE:
            startRequest(connection, _chunk + taken, size_t(got) - taken);
            break;
    }
}

// early holds what came with the head.
void HttpServer::startRequest(Connection& connection, const char* early, size_t size) {
    const Request& request = connection.request();
    if (request.method != "POST") {
        respond(connection, _site.answer(request, nullptr));
        return;
    }
    if (const std::optional<Reply> refusal = Site::refusalBeforeBody(request)) {
        respond(connection, *refusal);
        return;
    }
    connection.upload = _site.beginUpload(request, connection.peer, connection.refusal);
    connection.stage = Connection::Stage::BODY;
    const size_t bodyBytes = size_t(std::min<uint64_t>(size, request.bodyLength));
    const TimePoint now = Clock::now();
    connection.pace.beginBody(now, request.bodyLength, connection.upload != nullptr);
    connection.pace.moved(bodyBytes, now);
    takeBody(connection, early, bodyBytes);
}

void HttpServer::receiveBody(Connection& connection) {
    const ssize_t got =
        receive(connection, connection.request().bodyLength - connection.bodyReceived);
    if (got < 0) return;
    if (got == 0) {
        respond(connection, Reply::refusal(400));
        return;
    }
    takeBody(connection, _chunk, size_t(got));
}

// An upload is whole once its closing delimiter is in: it is answered at
// once, and what its body holds after that is never read, so that nothing a
// client sends after its upload holds the upload or its connection. A
// refused body is read to its end all the same, so that the client, which
// sends its whole request before it reads, gets to read the reply.
void HttpServer::takeBody(Connection& connection, const char* bytes, size_t size) {
    connection.bodyReceived += size;
    if (connection.upload) {
        const int refusal = connection.upload->write(bytes, size);
        if (connection.upload->parts() > 0) connection.pace.partBegun();
        if (refusal != 0) refuseUpload(connection, refusal);
    }
    if (connection.upload && connection.upload->isComplete()) {
        respond(connection, _site.answer(connection.request(), connection.upload.get()));
        return;
    }
    if (connection.bodyReceived < connection.request().bodyLength) return;
    respond(connection, connection.refusal != 0
                            ? Reply::refusal(connection.refusal)
                            : _site.answer(connection.request(), connection.upload.get()));
}

void HttpServer::refuseUpload(Connection& connection, int status) {
    connection.refusal = status;
    connection.upload.reset();
    connection.pace.storesNothing();
}

void HttpServer::respond(Connection& connection, const Reply& reply) {
    _log.request(connection.peer, connection.request(), connection.bodyReceived, reply,
                 Clock::now());
    connection.upload.reset();
    connection.reply = reply.message(connection.request().method);
    connection.stage = Connection::Stage::REPLY;
    connection.pace.beginReply(Clock::now());
    sendReply(connection);
}

// Ends the reply and lets the client read it before the connection goes: a
// close with unread input would reset the connection under the reply.
void HttpServer::sendReply(Connection& connection) {
    while (connection.sent < connection.reply.size()) {
        const ssize_t sent = send(connection.fd, connection.reply.data() + connection.sent,
                                  connection.reply.size() - connection.sent, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (sent <= 0) {
            connection.stage = Connection::Stage::CLOSED;
            return;
        }
        connection.sent += size_t(sent);
        connection.pace.moved(size_t(sent), Clock::now());
    }
    std::string().swap(connection.reply);
    shutdown(connection.fd, SHUT_WR);
    connection.stage = Connection::Stage::LINGER;
    connection.pace.beginLinger(Clock::now());
}

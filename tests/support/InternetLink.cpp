/*
 * Datagrams of endpoints on imperfect links wait in two queues ordered by due time, one towards
 * the server and one back, while those of other endpoints go straight to the wrapped link. send()
 * fills the first queue and collectReplies() the second; deliverDue() empties both, handing
 * datagrams to the server or to the endpoint's arrived list, which receive() reads. The clock is
 * the wrapped link's, and queued datagrams move only in step() and skip(). Loss and delay draw
 * from one generator, so the order of calls decides which datagram is lost or late.
 */
#include "support/InternetLink.h"

#include <algorithm>
#include <cstring>

namespace {

const InternetLink::Conditions PERFECT;

}  // namespace

InternetLink::InternetLink(MatchLink& server, uint32_t seed) : _server(server), _random(seed) {}

// open() copies the conditions into its endpoint, so a change here reaches endpoints opened later,
// while peerTrip() and sendOnce() see it at once.
void InternetLink::setConditions(uint32_t ip, const Conditions& conditions) {
    if (conditions.isPerfect()) {
        _conditions.erase(ip);
    } else {
        _conditions[ip] = conditions;
    }
}

double InternetLink::peerTrip(uint32_t from, uint32_t to) {
    const Conditions& a = conditionsOf(from);
    const Conditions& b = conditionsOf(to);
    if (isLost(a) || isLost(b)) return -1.0;
    return oneWay(a) + oneWay(b);
}

NetAddress InternetLink::open(uint32_t ip) {
    const NetAddress endpoint = _server.open(ip);
    const Conditions& link = conditionsOf(ip);
    // A perfect link gets no entry, and a missing entry is what makes the other methods pass
    // straight through.
    if (!link.isPerfect()) {
        Endpoint behind;
        behind.address = endpoint;
        behind.conditions = link;
        _endpoints[keyOf(endpoint)] = behind;
    }
    return endpoint;
}

void InternetLink::close(const NetAddress& endpoint) {
    const auto found = _endpoints.find(keyOf(endpoint));
    if (found == _endpoints.end()) {
        _server.close(endpoint);
        return;
    }
    Endpoint& closed = found->second;
    closed.bClosed = true;
    closed.arrived.clear();
    // The entry has to outlive its queued datagrams, as forward() finds the count and the closed
    // flag in it.
    if (closed.sending > 0) return;
    _endpoints.erase(found);
    _server.close(endpoint);
}

void InternetLink::send(const NetAddress& from, Packet& datagram) {
    const auto found = _endpoints.find(keyOf(from));
    if (found == _endpoints.end()) {
        _server.send(from, datagram);
        return;
    }
    Endpoint& sender = found->second;
    if (isLost(sender.conditions)) return;
    const double delay = oneWay(sender.conditions);
    if (delay <= 0.0) {
        _server.send(from, datagram);
        return;
    }
    const uint8_t* bytes = datagram.data();
    // Never earlier than the datagram before: one due at 10.05 holds back a later one drawn for
    // 10.03 until 10.05, and _order then settles the tie.
    sender.lastToServer = std::max(now() + delay, sender.lastToServer);
    _toServer.push({sender.lastToServer, _order++, from,
                    std::vector<uint8_t>(bytes, bytes + datagram.getLength())});
    ++sender.sending;
}

void InternetLink::sendOnce(uint32_t ip, Packet& datagram) {
    if (conditionsOf(ip).isPerfect()) {
        _server.sendOnce(ip, datagram);
    } else {
        MatchLink::sendOnce(ip, datagram);
    }
}

bool InternetLink::receive(const NetAddress& at, Packet& reply) {
    const auto found = _endpoints.find(keyOf(at));
    if (found == _endpoints.end()) return _server.receive(at, reply);
    std::deque<std::vector<uint8_t>>& arrived = found->second.arrived;
    if (arrived.empty()) return false;
    const std::vector<uint8_t> bytes = std::move(arrived.front());
    arrived.pop_front();
    return reply.receiveInto([&](uint8_t* buffer, int capacity) {
        const int length = std::min(int(bytes.size()), capacity);
        if (length > 0) std::memcpy(buffer, bytes.data(), size_t(length));
        return length;
    });
}

// The replies the server sent by now, as the crowd's members took their
// turns or as its clock moved on at the end of the last step, leave now.
void InternetLink::step() {
    // Collected before the server steps, so that the delay of these replies counts from the
    // present time.
    collectReplies();
    _server.step();
    deliverDue();
}

void InternetLink::skip(double seconds) {
    const double end = now() + seconds;
    collectReplies();
    // Hops from one due time to the next: a skip of 1 s from 10.0 with a datagram due at 10.3
    // moves 0.3 s, delivers, and takes up the replies at 10.3, which may themselves fall due
    // before 11.0.
    for (double due = nextDue(); due <= end; due = nextDue()) {
        if (due > now()) _server.skip(due - now());
        deliverDue();
        collectReplies();
    }
    if (end > now()) _server.skip(end - now());
}

const InternetLink::Conditions& InternetLink::conditionsOf(uint32_t ip) const {
    const auto found = _conditions.find(ip);
    return found != _conditions.end() ? found->second : PERFECT;
}

bool InternetLink::isLost(const Conditions& link) {
    if (link.loss <= 0.0) return false;
    // The half keeps the draw strictly between 0 and 1, so a loss of 1 drops everything. A link
    // without loss returns earlier and uses up no draw.
    return (double(_random()) + 0.5) / 4294967296.0 < link.loss;
}

double InternetLink::oneWay(const Conditions& link) {
    if (link.roundTrip <= 0.0 && link.jitter <= 0.0) return 0.0;
    const double spread = (double(_random()) + 0.5) / 4294967296.0 * 2.0 - 1.0;
    // A round trip of 0.1 with jitter 0.01 gives 0.04 to 0.06 s; the floor matters once the jitter
    // exceeds half the round trip.
    return std::max(0.0, link.roundTrip / 2.0 + link.jitter * spread);
}

void InternetLink::collectReplies() {
    const long come = _server.repliesCome();
    // An unchanged count means nothing new to fetch and saves the walk over the endpoints; a
    // negative count always walks.
    if (come >= 0 && come == _repliesCollected) return;
    _repliesCollected = come;
    for (auto& [key, endpoint] : _endpoints) {
        if (endpoint.bClosed) continue;
        while (_server.receive(endpoint.address, _datagram)) {
            if (isLost(endpoint.conditions)) continue;
            const uint8_t* bytes = _datagram.data();
            std::vector<uint8_t> copy(bytes, bytes + _datagram.getLength());
            const double delay = oneWay(endpoint.conditions);
            if (delay <= 0.0) {
                endpoint.arrived.push_back(std::move(copy));
            } else {
                endpoint.lastFromServer = std::max(now() + delay, endpoint.lastFromServer);
                _toEndpoints.push(
                    {endpoint.lastFromServer, _order++, endpoint.address, std::move(copy)});
            }
        }
    }
}

void InternetLink::deliverDue() {
    const double time = now();
    while (!_toServer.empty() && _toServer.top().due <= time) {
        // Copied, since pop() destroys the element that top() refers to.
        const InFlight flight = _toServer.top();
        _toServer.pop();
        forward(flight);
    }
    while (!_toEndpoints.empty() && _toEndpoints.top().due <= time) {
        const InFlight flight = _toEndpoints.top();
        _toEndpoints.pop();
        const auto found = _endpoints.find(keyOf(flight.endpoint));
        if (found != _endpoints.end() && !found->second.bClosed) {
            found->second.arrived.push_back(flight.bytes);
        }
    }
}

void InternetLink::forward(const InFlight& flight) {
    _datagram.rewindToWrite();
    if (!flight.bytes.empty()) {
        _datagram.doBytes(const_cast<uint8_t*>(flight.bytes.data()), int(flight.bytes.size()));
    }
    _server.send(flight.endpoint, _datagram);
    const auto found = _endpoints.find(keyOf(flight.endpoint));
    if (found == _endpoints.end()) return;
    Endpoint& sender = found->second;
    if (--sender.sending == 0 && sender.bClosed) {
        _endpoints.erase(found);
        _server.close(flight.endpoint);
    }
}

double InternetLink::nextDue() const {
    // Stands for nothing in flight, far beyond the end of a skip, so its loop stops.
    double due = 1e300;
    if (!_toServer.empty()) due = _toServer.top().due;
    if (!_toEndpoints.empty()) due = std::min(due, _toEndpoints.top().due);
    return due;
}

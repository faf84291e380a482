/*
 * Plays the crowd against a server program over real loopback UDP sockets, one for each open
 * endpoint, found again by the key of its address and port. An endpoint that is not open sends and
 * receives nothing. The crowd's clock is real time plus the skipped seconds, which grow only when
 * the server's own skip succeeded, so that both clocks move on together.
 */
#include "support/MatchServerLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <utility>

MatchServerLink::MatchServerLink(const NetAddress& server, double step, ServerSkip serverSkip,
                                 double hurry)
    : _server(server), _step(step), _serverSkip(std::move(serverSkip)), _hurry(hurry) {
    // A crowd holds thousands of sockets.
    rlimit files{};
    // A process may raise its soft limit up to the hard one without privileges; if that fails, the
    // old limit stays.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

MatchServerLink::~MatchServerLink() {
    for (const auto& [key, fd] : _sockets) ::close(fd);
}

NetAddress MatchServerLink::open(uint32_t ip) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(ip);
    socklen_t length = sizeof address;
    // Bound to port 0, the socket gets a free port from the kernel, which getsockname reads back.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return NetAddress(ip, 0);
    }
    const NetAddress endpoint(ip, ntohs(address.sin_port));
    _sockets[keyOf(endpoint)] = fd;
    return endpoint;
}

void MatchServerLink::close(const NetAddress& endpoint) {
    const auto found = _sockets.find(keyOf(endpoint));
    if (found == _sockets.end()) return;
    ::close(found->second);
    // Forgotten here, so that the destructor does not close a descriptor number that may be in use
    // again.
    _sockets.erase(found);
}

void MatchServerLink::send(const NetAddress& from, Packet& datagram) {
    const auto found = _sockets.find(keyOf(from));
    if (found == _sockets.end()) return;
    sendto(found->second, datagram.data(), size_t(datagram.getLength()), 0, _server.getSockAddr(),
           NetAddress::sizeofSockAddr);
}

bool MatchServerLink::receive(const NetAddress& at, Packet& reply) {
    const auto found = _sockets.find(keyOf(at));
    if (found == _sockets.end()) return false;
    const int fd = found->second;
    // On a non-blocking socket recv returns -1 at once when nothing waits.
    return reply.receiveInto(
        [fd](uint8_t* buffer, int capacity) { return int(recv(fd, buffer, size_t(capacity), 0)); });
}

double MatchServerLink::now() const {
    return _skipped +
           std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

void MatchServerLink::step() {
    std::this_thread::sleep_for(std::chrono::duration<double>(_step));
    // With a step of 0.01 s and a hurry of 0.09 s, each step counts as about 0.1 s. The first
    // refused skip ends the hurry for good.
    if (_hurry <= 0.0) return;
    if (_serverSkip && _serverSkip(_hurry)) {
        _skipped += _hurry;
    } else {
        _hurry = 0.0;
    }
}

void MatchServerLink::skip(double seconds) {
    if (_serverSkip && _serverSkip(seconds)) {
        _skipped += seconds;
    } else {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}

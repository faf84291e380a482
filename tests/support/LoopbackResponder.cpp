/*
 * Plays one scripted TCP exchange on a background thread while the test's thread drives and
 * observes it. The constructor binds and listens before starting the thread, so a client can
 * connect as soon as the object exists. The thread accepts one connection, stores its request,
 * then answers or holds. Both threads share the flags and the request under one mutex and
 * condition variable, while an atomic stop flag ends the waits on destruction.
 */
#include "support/LoopbackResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

const auto WAIT_LIMIT = std::chrono::seconds(10);

// Waits in short steps so that the destructor's stop request is seen.
bool readable(int fd, const std::atomic<bool>& stop) {
    pollfd entry{fd, POLLIN, 0};
    while (!stop) {
        if (poll(&entry, 1, 20) > 0) return true;
    }
    return false;
}

size_t contentLength(const std::string& head) {
    size_t at = head.find("Content-Length: ");
    // Skips the 16 characters of the header's name, colon and space; the match is case-sensitive,
    // and a head without it counts as having no body.
    return at == std::string::npos ? 0 : strtoul(head.c_str() + at + 16, nullptr, 10);
}

}  // namespace

LoopbackResponder::LoopbackResponder(std::string reply, Mode mode)
    : _reply(std::move(reply)), _mode(mode) {
    _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is still zero here, so the system picks a free one and getsockname reads it back.
    if (bind(_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(_listener, 4) != 0 ||
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    _port = ntohs(address.sin_port);
    _thread = std::thread(&LoopbackResponder::serve, this);
}

int LoopbackResponder::unusedPort() {
    LoopbackResponder unused("", Mode::NeverAnswer);
    return unused.port();
}

LoopbackResponder::~LoopbackResponder() {
    _stop = true;
    // Joined before the listener closes, so the thread never polls a closed descriptor.
    _thread.join();
    close(_listener);
}

void LoopbackResponder::release() {
    std::lock_guard<std::mutex> lock(_mutex);
    _released = true;
    _changed.notify_all();
}

std::string LoopbackResponder::request() {
    std::unique_lock<std::mutex> lock(_mutex);
    _changed.wait_for(lock, WAIT_LIMIT, [this] { return _finished; });
    return _request;
}

bool LoopbackResponder::waitForClientClose() {
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, WAIT_LIMIT, [this] { return _clientClosed; });
}

bool LoopbackResponder::waitReleased() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_released && !_stop) _changed.wait_for(lock, std::chrono::milliseconds(20));
    return _released;
}

void LoopbackResponder::serve() {
    if (!readable(_listener, _stop)) return;
    int fd = accept(_listener, nullptr, nullptr);
    if (fd < 0) return;
    bool complete = readRequest(fd);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Set even when the request was cut short, leaving it empty, and before any answer, so a
        // test can inspect the request and then call release().
        _finished = true;
        _changed.notify_all();
    }
    if (complete && _mode != Mode::NeverAnswer && (_mode == Mode::Answer || waitReleased())) {
        answer(fd);
    } else {
        readable(fd, _stop);
    }
    close(fd);
}

bool LoopbackResponder::readRequest(int fd) {
    std::string received;
    char piece[8192];
    for (;;) {
        size_t headEnd = received.find("\r\n\r\n");
        // With a head of 34 bytes and Content-Length 5, reading goes on until 34 + 4 + 5 = 43
        // bytes are in.
        if (headEnd != std::string::npos &&
            received.size() >= headEnd + 4 + contentLength(received.substr(0, headEnd))) {
            break;
        }
        if (!readable(fd, _stop)) return false;
        ssize_t got = recv(fd, piece, sizeof piece, 0);
        if (got <= 0) return false;
        received.append(piece, static_cast<size_t>(got));
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _request = received;
    return true;
}

// Sends the answer, closes the sending side and waits for the client to close.
void LoopbackResponder::answer(int fd) {
    size_t done = 0;
    while (done < _reply.size() && !_stop) {
        // May send only part; MSG_NOSIGNAL turns a vanished client into an error instead of a
        // SIGPIPE that kills the test.
        ssize_t sent = send(fd, _reply.data() + done, _reply.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) break;
        done += static_cast<size_t>(sent);
    }
    // The client sees the end of the reply, while this side can still read and notice its close.
    shutdown(fd, SHUT_WR);
    char piece[8192];
    while (readable(fd, _stop)) {
        if (recv(fd, piece, sizeof piece, 0) <= 0) break;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _clientClosed = true;
    _changed.notify_all();
}

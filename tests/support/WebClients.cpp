/*
 * Plays HTTP clients over plain sockets, each bound to a loopback source address so that one
 * machine can look like many. Connections are made by connectFrom(); fetchPage() and pacedUpload()
 * then send a single request and hand the socket to statusLine(), while a Crowd keeps many open at
 * once. The Crowd's first sockets are opened by its constructor, after which its thread alone uses
 * them until the destructor has joined it.
 */
#include "support/WebClients.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

uint32_t fromTwentyFoursOfOneSixteen(size_t client) {
    return 0x7F010001u + (uint32_t(client) << 8);
}

uint32_t fromSixteensOfTheirOwn(size_t client) {
    return 0x7F000001u + (uint32_t(client + 1) << 16);
}

uint32_t fromSixteensTwoEach(size_t client) {
    return 0x7F000001u + (uint32_t(client / 2 + 1) << 16) + uint32_t(client % 2);
}

uint32_t fromASecondSixteenTwoEach(size_t client) {
    const size_t address = client / 2;
    // Client 401 has address 200, which gives 200 / 200 = 1 and 200 % 200 = 0, so 127.2.1.1.
    return 0x7F020001u + (uint32_t(address / 200) << 8) + uint32_t(address % 200);
}

int connectFrom(uint32_t source, int port, bool bBlocking) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(source);
    // The port is still 0 here, so the system picks the source port.
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    if (fd >= 0 && !bBlocking) fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

std::string statusLine(int fd, std::chrono::seconds limit) {
    timeval wait{time_t(limit.count()), 0};
    // The limit applies to each recv, so a server that keeps sending can hold the call longer.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string reply;
    char buffer[4096];
    ssize_t got;
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, size_t(got));
    // Without a line end, find gives npos and the whole reply is returned.
    return reply.substr(0, reply.find("\r\n"));
}

std::string fetchPage(int port, const std::string& path, std::chrono::seconds limit,
                      uint32_t source, std::chrono::milliseconds requestAfter) {
    const int fd = connectFrom(source, port);
    if (fd < 0) return "no connection";
    std::this_thread::sleep_for(requestAfter);
    const std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    const std::string status = statusLine(fd, limit);
    close(fd);
    return status;
}

std::string pacedUpload(int port, const std::string& field, const std::string& data,
                        size_t pieceBytes, std::chrono::milliseconds pause, uint32_t source,
                        const std::string& page) {
    const std::string body = "--b\r\nContent-Disposition: form-data; name=\"" + field +
                             "\"\r\n\r\n" + data + "\r\n--b--\r\n";
    const std::string head = "POST " + page +
                             " HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nContent-Type: multipart/form-data; boundary=b\r\n\r\n";
    const int fd = connectFrom(source, port);
    if (fd < 0) return "no connection";
    std::string piece = head;
    // pieceBytes must be above 0, or the loop would not advance.
    for (size_t at = 0; at < body.size(); at += pieceBytes) {
        piece += body.substr(at, pieceBytes);
        if (send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) != ssize_t(piece.size())) {
            close(fd);
            // The offset is where the refused piece began: with pieces of 1000 bytes, a failure on
            // the third gives 2000.
            return "cut off at " + std::to_string(at);
        }
        piece.clear();
        std::this_thread::sleep_for(pause);
    }
    const std::string status = statusLine(fd);
    close(fd);
    return status;
}

Crowd::Crowd(int port, size_t size, const Manner& manner, std::function<uint32_t(size_t)> addressOf)
    : _port(port), _manner(manner), _addressOf(std::move(addressOf)) {
    for (size_t i = 0; i < size; ++i) _clients.push_back(pollfd{open(i), POLLIN, 0});
    _thread = std::thread([this] { run(); });
}

Crowd::~Crowd() {
    _bStop = true;
    _thread.join();
    for (const pollfd& client : _clients) close(client.fd);
}

// The head goes whole before the socket stops blocking, however long it is.
int Crowd::open(size_t client) {
    const int fd = connectFrom(_addressOf(client), _port);
    if (fd < 0) return fd;
    // The socket still blocks, so send waits for room; a failed send gives up on the rest of the
    // head but keeps the descriptor.
    for (size_t at = 0; at < _manner.head.size();) {
        const ssize_t sent =
            send(fd, _manner.head.data() + at, _manner.head.size() - at, MSG_NOSIGNAL);
        if (sent <= 0) break;
        at += size_t(sent);
    }
    fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

void Crowd::run() {
    const std::string piece(_manner.pieceBytes, 'x');
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    auto nextPiece = std::chrono::steady_clock::now() + _manner.pace;
    while (!_bStop && std::chrono::steady_clock::now() < limit) {
        if (_manner.pace.count() > 0 && std::chrono::steady_clock::now() >= nextPiece) {
            // Counted from the last due time rather than from now, so a late round does not shift
            // the later ones.
            nextPiece += _manner.pace;
            for (const pollfd& client : _clients) {
                if (client.fd >= 0) send(client.fd, piece.data(), piece.size(), MSG_NOSIGNAL);
            }
        }
        // poll skips negative descriptors and clears their revents, so clients that stay away need
        // no removal and each index keeps its client.
        if (poll(_clients.data(), _clients.size(), 50) <= 0) continue;
        for (size_t i = 0; i < _clients.size(); ++i) {
            pollfd& client = _clients[i];
            char bytes[512];
            // Reply bytes are read and dropped; an end of file or an error goes on to count as a
            // close.
            if (client.revents == 0 || recv(client.fd, bytes, sizeof bytes, 0) > 0) continue;
            close(client.fd);
            // A reconnect that fails also leaves -1, and that client is not tried again.
            client.fd = _manner.bComesBack ? open(i) : -1;
            ++_closes;
        }
    }
}

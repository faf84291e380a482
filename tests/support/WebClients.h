#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Clients of the project's web server on 127.0.0.1, each from a loopback
// address of its choice (127.a.b.c stands for the address c of the /24
// 127.a.b, of the /16 127.a), as the tests and the attack matrix play them.

// The address players connect from.
constexpr uint32_t PLAYER_ADDRESS = 0x7F000001u;

// Where a crowd's client n connects from: each from one of the 256 /24s of
// the /16 127.1, or each from a /16 of its own, 127.1 to 127.255.
uint32_t fromTwentyFoursOfOneSixteen(size_t client);
uint32_t fromSixteensOfTheirOwn(size_t client);
// Two from each /16, 127.1 to 127.128: clients 2k and 2k + 1 from the
// addresses 1 and 2 of the /24 127.(k + 1).0.
uint32_t fromSixteensTwoEach(size_t client);
// Two from each address of the /16 127.2, beside a crowd of 127.1: clients
// 2k and 2k + 1 from its address k + 1, 200 of each of its /24s.
uint32_t fromASecondSixteenTwoEach(size_t client);

// A connection to the server on 127.0.0.1 from the source address (host
// order); -1 when none could be made.
int connectFrom(uint32_t source, int port, bool bBlocking = true);

// Reads until the server closes, or until nothing came for the time given:
// the reply's status line.
std::string statusLine(int fd, std::chrono::seconds limit = std::chrono::seconds(20));

// Asks for the page from the source address, the request sent requestAfter
// the connect, as over a real link: the reply's status line, empty when none
// came within the limit.
std::string fetchPage(int port, const std::string& path,
                      std::chrono::seconds limit = std::chrono::seconds(20),
                      uint32_t source = PLAYER_ADDRESS,
                      std::chrono::milliseconds requestAfter = std::chrono::milliseconds(0));

// An upload of one part from the source address, paced as on a real link:
// its head with the body's first piece, then a piece after each pause. It
// then reads its reply: the reply's status line.
std::string pacedUpload(int port, const std::string& field, const std::string& data,
                        size_t pieceBytes, std::chrono::milliseconds pause,
                        uint32_t source = PLAYER_ADDRESS,
                        const std::string& page = "/zrk/crashreport.php");

// Clients on a thread of their own until they are deleted (or for a minute
// at most), client n from the address addressOf(n) gives: each sends the
// head once connected, whole, however long, and then, at the pace given,
// the next piece of its body. A client whose connection the server closes
// comes back when told to.
class Crowd {
public:
    struct Manner {
        std::string head;
        // 0: the body never begins.
        std::chrono::milliseconds pace{0};
        bool bComesBack = true;
        size_t pieceBytes = 4096;
    };

    Crowd(int port, size_t size, const Manner& manner, std::function<uint32_t(size_t)> addressOf);
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // How often the server closed one of them.
    int closes() const { return _closes; }

private:
    int open(size_t client);
    void run();

    const int _port;
    const Manner _manner;
    const std::function<uint32_t(size_t)> _addressOf;
    std::vector<pollfd> _clients;
    std::atomic<bool> _bStop{false};
    std::atomic<int> _closes{0};
    std::thread _thread;
};

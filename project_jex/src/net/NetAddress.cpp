#include "net/NetAddress.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Reads a number the way "%d" does (blanks, a sign, digits) and moves the
// text pointer past it; false when no number starts there. Numbers beyond
// the range of long are clamped instead of being undefined, since these
// texts may come from outside.
bool readNumber(const char*& text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    if (end == text) return false;
    text = end;
    return true;
}

// Reads 1 to `digits` decimal digits and nothing else into value; false when
// none starts there or more follow.
bool readDigits(const char*& text, int digits, long& value) {
    value = 0;
    int count = 0;
    for (; count < digits && *text >= '0' && *text <= '9'; ++count, ++text)
        value = value * 10 + (*text - '0');
    return count > 0 && !(*text >= '0' && *text <= '9');
}

bool expect(const char*& text, char c) {
    if (*text != c) return false;
    ++text;
    return true;
}

}  // namespace

NetAddress::NetAddress() : NetAddress(0, 0) {}

NetAddress::NetAddress(uint32_t ip, uint16_t port) {
    clear();
    setIP(ip);
    setPort(port);
}

NetAddress::NetAddress(const UString& hostName, uint16_t port) {
    setBoth(hostName, port);
}

NetAddress::NetAddress(const UString& text) {
    UString hostName;
    uint16_t port = 0;
    splitText(text, hostName, port);
    setBoth(hostName, port);
}

void NetAddress::clear() {
    std::memset(&_address, 0, sizeof(_address));
    _address.sin_family = AF_INET;
}

uint32_t NetAddress::getIP() const {
    return ntohl(_address.sin_addr.s_addr);
}

uint16_t NetAddress::getPort() const {
    return ntohs(_address.sin_port);
}

void NetAddress::setIP(uint32_t ip) {
    _address.sin_addr.s_addr = htonl(ip);
}

void NetAddress::setPort(uint16_t port) {
    _address.sin_port = htons(port);
}

UString NetAddress::toString() const {
    uint32_t ip = getIP();
    return formatString("%u.%u.%u.%u:%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF,
                        static_cast<unsigned>(getPort()));
}

// The lookup asks for IPv4 results only, so every answer is an IPv4 address.
void NetAddress::setBoth(const UString& hostName, uint16_t port) {
    clear();
    if (hostName == "localhost") {
        setIP(LOOPBACK);
        setPort(port);
        return;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || !found) {
        setBoth("localhost", 0);
        return;
    }
    const auto* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    _address.sin_addr = first->sin_addr;
    setPort(port);
    freeaddrinfo(found);
}

bool NetAddress::parse(const UString& text) {
    const char* p = text.c_str();
    long number;
    for (char separator : {'.', '.', '.', ':'}) {
        if (!readNumber(p, number) || !expect(p, separator)) return false;
    }
    return readNumber(p, number);
}

bool NetAddress::readDotted(const UString& text, NetAddress& address) {
    const char* p = text.c_str();
    uint32_t ip = 0;
    long number = 0;
    for (char separator : {'.', '.', '.', ':'}) {
        if (!readDigits(p, 3, number) || number > 255 || !expect(p, separator)) return false;
        ip = (ip << 8) | static_cast<uint32_t>(number);
    }
    if (!readDigits(p, 5, number) || number < 1 || number > 65535) return false;
    address = NetAddress(ip, static_cast<uint16_t>(number));
    return true;
}

void NetAddress::splitText(const UString& text, UString& hostName, uint16_t& port) {
    size_t colon = text.find(':');
    if (colon == UString::npos) {
        hostName = text;
        port = 0;
        return;
    }
    hostName = text.substr(0, colon);
    const char* p = text.c_str() + colon + 1;
    long number = 0;
    if (!readNumber(p, number)) number = 0;
    port = static_cast<uint16_t>(static_cast<unsigned long>(number));
}

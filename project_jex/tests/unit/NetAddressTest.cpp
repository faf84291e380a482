/*
 * Checks the conversions between address text, a numeric IP with port, and the socket record kept
 * in NetAddress. Most tests are tables that run one function over several inputs. The tables hold
 * three readers of text apart: the constructor takes what it can and falls back to port 0, parse()
 * tests only the shape, and readDotted() also checks the ranges and reports a refusal.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "net/NetAddress.h"

namespace {

struct PrintCase {
    uint32_t ip;
    int port;
    const char* text;
};

TEST(NetAddress, PrintsDottedAddressAndPort) {
    const PrintCase cases[] = {
        {0x7F000001u, 23006, "127.0.0.1:23006"},
        {0u, 0, "0.0.0.0:0"},
        {0xFFFFFFFFu, 65535, "255.255.255.255:65535"},
        {0xC0A80007u, 80, "192.168.0.7:80"},
    };
    for (const PrintCase& c : cases) {
        EXPECT_EQ(NetAddress(c.ip, static_cast<uint16_t>(c.port)).toString().str(), c.text);
    }
    EXPECT_EQ(NetAddress().toString().str(), "0.0.0.0:0");
}

TEST(NetAddress, KeepsTheSocketRecordInNetworkOrder) {
    NetAddress address(0x7F000001u, 23006);
    // The record is read through the system's own sockaddr_in layout, so port and IP must already
    // be stored in network byte order, ready for the socket calls.
    const auto* record = reinterpret_cast<const sockaddr_in*>(address.getSockAddr());
    EXPECT_EQ(record->sin_family, AF_INET);
    EXPECT_EQ(record->sin_port, htons(23006));
    EXPECT_EQ(record->sin_addr.s_addr, htonl(0x7F000001u));
    const char zeros[8] = {};
    EXPECT_EQ(std::memcmp(record->sin_zero, zeros, 8), 0);
    EXPECT_EQ(NetAddress::sizeofSockAddr, 16u);
}

TEST(NetAddress, SetPortKeepsTheLow16Bits) {
    NetAddress address;
    // 70000 - 65536 = 4464; the cast drops the higher bits before setPort() sees the number.
    int wide = 70000;
    address.setPort(static_cast<uint16_t>(wide));
    EXPECT_EQ(address.getPort(), 4464);
}

struct AddressTextCase {
    const char* text;
    const char* expected;
};

// Numeric hosts and "localhost" need no name lookup.
TEST(NetAddress, BuildsFromHostAndPortText) {
    // A port text is read as far as its digits go and the number is cut to 16 bits: 12ab gives 12,
    // 70000 gives 4464, -1 gives 65535, and abc gives 0.
    const AddressTextCase cases[] = {
        {"10.0.0.2:23006", "10.0.0.2:23006"}, {"10.0.0.2", "10.0.0.2:0"},
        {"10.0.0.2:abc", "10.0.0.2:0"},       {"10.0.0.2:12ab", "10.0.0.2:12"},
        {"10.0.0.2:70000", "10.0.0.2:4464"},  {"10.0.0.2:-1", "10.0.0.2:65535"},
        {"10.0.0.2: 7", "10.0.0.2:7"},        {"10.0.0.2:99999999999999999999", "10.0.0.2:65535"},
        {"localhost:5", "127.0.0.1:5"},
    };
    for (const AddressTextCase& c : cases) {
        EXPECT_EQ(NetAddress(UString(c.text)).toString().str(), c.expected) << c.text;
    }
    EXPECT_EQ(NetAddress(UString("localhost"), 5).toString().str(), "127.0.0.1:5");
}

struct SplitCase {
    const char* text;
    const char* host;
    int port;
};

TEST(NetAddress, SplitsAtTheFirstColon) {
    const SplitCase cases[] = {
        {"a:b:c", "a", 0}, {"host:23006", "host", 23006}, {"host", "host", 0},
        {":5", "", 5},     {"host:", "host", 0},
    };
    for (const SplitCase& c : cases) {
        UString host;
        // Starts at 1, so a split that leaves the port untouched fails the cases that expect 0.
        uint16_t port = 1;
        NetAddress::splitText(c.text, host, port);
        EXPECT_EQ(host.str(), c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

struct AddressParseCase {
    const char* text;
    bool expected;
};

TEST(NetAddress, ParseNeedsFourNumbersAndAPort) {
    // Ranges are not looked at: 999 and a 20-digit number pass, as do signs, blanks before a
    // number and words after the port. A true result therefore does not mean that the address is
    // usable.
    const AddressParseCase cases[] = {
        {"1.2.3.4:5", true},
        {"1.2.3.4", false},
        {"999.1.2.3:5", true},
        {"1.2.3.4:5 and more words", true},
        {"host:5", false},
        {" 1. 2. 3. 4: 5", true},
        {"-1.+2.3.4:5", true},
        {"1.2.3:4", false},
        {"", false},
        {"1.2.3.4:", false},
        {"99999999999999999999.1.1.1:1", true},
    };
    for (const AddressParseCase& c : cases) {
        EXPECT_EQ(NetAddress::parse(c.text), c.expected) << c.text;
    }
}

// Addresses from a server's reply: strictly four numbers 0 to 255 and a port
// 1 to 65535, never a name to look up.
TEST(NetAddress, ReadDottedTakesOnlyAnAddressInRange) {
    // The byte \x01 and the 80 after it are separate literals because a hex escape takes in all
    // hex digits that follow it.
    const AddressParseCase cases[] = {
        {"1.2.3.4:5678", true},
        {"255.255.255.255:65535\r\nmore", true},
        {"010.0.0.1:1", true},
        {"256.1.1.1:80", false},
        {"1.2.3.4:0", false},
        {"1.2.3.4:65536", false},
        {"1.2.3.4:123456", false},
        {" 1.2.3.4:80", false},
        {"-1.2.3.4:80", false},
        {"1.2.3.4", false},
        {"localhost:80", false},
        {"1.2.3.4:\x01"
         "80",
         false},
        {"99999999999999999999.1.1.1:1", false},
    };
    for (const AddressParseCase& c : cases) {
        NetAddress address(0x0A000001u, 7);
        EXPECT_EQ(NetAddress::readDotted(c.text, address), c.expected) << c.text;
        if (!c.expected) {
            EXPECT_EQ(address.toString(), UString("10.0.0.1:7")) << c.text;
        }
    }
    NetAddress address;
    ASSERT_TRUE(NetAddress::readDotted("10.1.2.3:23010 trailing", address));
    EXPECT_EQ(address.getIP(), 0x0A010203u);
    EXPECT_EQ(address.getPort(), 23010);
}

}  // namespace

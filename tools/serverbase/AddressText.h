#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// IPv4 addresses as text, host order in numbers: the web server's log names
// clients and their groups so, its store keeps each upload's client so, and
// the servers' command lines take addresses so.

// "192.0.2.7".
std::string dottedIpv4(uint32_t address);
// Exactly four numbers 0 to 255 without leading zeros, and nothing else;
// none for any other text, however it came (a command line, a file).
std::optional<uint32_t> parseDottedIpv4(std::string_view text);
// How the log names a group of a level of AddressShares: "/16", "/24",
// "address".
const char* groupName(int level);
// 255.255.255.255, and 224.0.0.0 to 239.255.255.255: addresses of every
// machine, or of a group, never of one.
bool isBroadcast(uint32_t address);
bool isMulticast(uint32_t address);

/*
 * Turns IPv4 addresses in host order into dotted text and back, and recognises the ones that stand
 * for no single machine.
 */
#include "AddressText.h"

#include <arpa/inet.h>

#include "AddressShares.h"

std::string dottedIpv4(uint32_t address) {
    // The shift binds tighter than the mask, so each term takes one byte, highest first:
    // 0xC0000207 gives 192, 0, 2 and 7.
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 255) + "." +
           std::to_string(address >> 8 & 255) + "." + std::to_string(address & 255);
}

std::optional<uint32_t> parseDottedIpv4(std::string_view text) {
    // inet_pton reads a terminated text of at most "255.255.255.255".
    char terminated[INET_ADDRSTRLEN];
    // The longest address has 15 characters, which leaves one for the terminator. A zero byte
    // inside the text would end it early for inet_pton, and whatever followed would go unnoticed.
    if (text.size() >= sizeof terminated || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    text.copy(terminated, text.size());
    terminated[text.size()] = 0;
    in_addr address;
    if (inet_pton(AF_INET, terminated, &address) != 1) return std::nullopt;
    return ntohl(address.s_addr);
}

const char* groupName(int level) {
    // The level is the index, so it must lie from 0 to LEVELS - 1.
    static const char* const NAMES[AddressShares::LEVELS] = {"/16", "/24", "address"};
    return NAMES[level];
}

bool isBroadcast(uint32_t address) {
    return address == 0xFFFFFFFFu;
}

bool isMulticast(uint32_t address) {
    // The top four bits are 1110 for first numbers 224 (0xE0) to 239 (0xEF).
    return (address >> 28) == 0xEu;
}

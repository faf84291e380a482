/*
 * Copies a socket address record into and out of the settings record byte for byte: the size check
 * makes each memcpy cover exactly one address, and clearing is a store of a default-built one.
 */
#include "shell/MatchServerAddress.h"

#include <cstring>

#include "shell/HighScoreRecord.h"

static_assert(sizeof(HighScoreRecord::matchServerAddress) == NetAddress::sizeofSockAddr,
              "the record keeps the socket address record as it is");

void MatchServerAddress::store(HighScoreRecord& record, const NetAddress& address) {
    std::memcpy(record.matchServerAddress, address.getSockAddr(), sizeof record.matchServerAddress);
}

void MatchServerAddress::clear(HighScoreRecord& record) {
    store(record, NetAddress());
}

NetAddress MatchServerAddress::read(const HighScoreRecord& record) {
    NetAddress address;
    std::memcpy(address.getSockAddr(), record.matchServerAddress, sizeof record.matchServerAddress);
    return address;
}

#pragma once

#include "net/NetAddress.h"

struct HighScoreRecord;

// The matchmaking server's address as the settings record keeps it: the
// system's 16-byte IPv4 socket address record.
class MatchServerAddress {
public:
    static void store(HighScoreRecord& record, const NetAddress& address);
    // The empty address: 0.0.0.0 port 0.
    static void clear(HighScoreRecord& record);
    static NetAddress read(const HighScoreRecord& record);
};

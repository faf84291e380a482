#pragma once

#include <cstdint>
#include <memory>

#include "core/UString.h"

class Packet;

// A saved game on disk: the 16-byte keyed digest of the packet bytes, under
// the program's record key, followed by those bytes. There is no length
// field: the packet is the file less its digest. The file comes from the
// user's folder, so it is checked whole before a packet is made of it.
class SavegameFile {
public:
    static constexpr int32_t DIGEST_SIZE = 16;
    // A saved game holds a few kilobytes; anything far larger is refused
    // before it is read.
    static constexpr int32_t MAX_PACKET_SIZE = 4 * 1024 * 1024;

    // profilePath followed by "." + kind + the id in eight lower-case
    // hexadecimal digits.
    static UString path(const UString& profilePath, char kind, uint32_t id);
    // Replaces the file through a safe write; false, with one log line, when
    // that failed, and the earlier file is then left as it was.
    static bool write(const UString& path, const Packet& packet);
    // The file's packet, reading from its start; null for a missing file
    // (silently) and for a short, oversized or forged one (logged).
    static std::unique_ptr<Packet> load(const UString& path);
};

/*
 * Stores a packet on disk behind a keyed digest of its bytes and hands it back only when a digest
 * recomputed from those bytes matches. Writing and loading rely on the same key and the same
 * order, digest first, so a change to one side must be made on the other. Loading checks presence,
 * size, both reads and the digest in turn, and each failure returns null before a packet exists.
 */
#include "shell/SavegameFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Logger.h"
#include "core/Packet.h"
#include "core/SecretSettings.h"
#include "files/Digest16.h"
#include "files/FileStream.h"
#include "files/FileSystem.h"
#include "files/SafeFileWriter.h"

namespace {

constexpr const char* LOG_NAME = "loadSavegamePacket";

}  // namespace

UString SavegameFile::path(const UString& profilePath, char kind, uint32_t id) {
    char suffix[16];
    // The suffix takes ten characters and a terminator, within the 16 bytes: kind 's' with id 0x1f
    // gives ".s0000001f".
    snprintf(suffix, sizeof suffix, ".%c%08x", kind, id);
    return profilePath + suffix;
}

bool SavegameFile::write(const UString& path, const Packet& packet) {
    const int32_t length = packet.getLength();
    Digest16 digest;
    computeKeyedDigest(digest, SecretSettings::recordKey(), packet.data(), length);
    SafeFileWriter writer(path);
    writer.write(digest.bytes, sizeof digest.bytes);
    writer.write(packet.data(), size_t(length));
    if (writer.commit()) return true;
    logComponent("writeSavegame", "Could not write the saved game.");
    return false;
}

std::unique_ptr<Packet> SavegameFile::load(const UString& path) {
    if (!fileExists(path)) return nullptr;
    logComponent(LOG_NAME, "Found saved game. Loading...");
    FileStream file(path, FileStream::MODE_READ);
    // The short-file test runs first, so the subtraction can't go negative. A file of exactly 16
    // bytes passes and gives a packet of length 0.
    if (!file.bOk || file.size < DIGEST_SIZE || file.size - DIGEST_SIZE > MAX_PACKET_SIZE) {
        logComponent(LOG_NAME, "Invalid saved game. Discarding.");
        return nullptr;
    }
    Digest16 stored;
    const int32_t length = file.size - DIGEST_SIZE;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (file.read(stored.bytes, DIGEST_SIZE) != DIGEST_SIZE ||
        file.read(bytes.data(), length) != length) {
        logComponent(LOG_NAME, "Invalid saved game. Discarding.");
        return nullptr;
    }
    Digest16 computed;
    computeKeyedDigest(computed, SecretSettings::recordKey(), bytes.data(), length);
    if (!Digest16::equals(stored, computed)) {
        logComponent(LOG_NAME, "Corrupted saved game. Discarding.");
        return nullptr;
    }
    // A packet without a buffer can't be written even nothing: keep one byte.
    auto packet = std::make_unique<Packet>(0, std::max<int32_t>(length, 1));
    packet->doBytes(bytes.data(), length);
    packet->rewindToRead();
    logComponent(LOG_NAME, "Done.");
    return packet;
}

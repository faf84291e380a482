/*
 * Writes recordings and keeps a list of the live recorders, so that a fatal error can still put
 * their files in place. The constructor enters each recorder in that list, and the destructor
 * takes it out before committing. writeHeader() has to come before the first writePacket(), since
 * records carry no mark of their own and are found only by their position.
 */
#include "net/NetPlaybackRecorder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ByteOrder.h"
#include "core/ErrorManager.h"
#include "core/GameInfo.h"
#include "core/Logger.h"
#include "core/Packet.h"
#include "files/SafeFileWriter.h"

namespace {

// The recorders of the roles alive on the main thread.
std::vector<NetPlaybackRecorder*>& openRecorders() {
    static std::vector<NetPlaybackRecorder*> recorders;
    return recorders;
}

}  // namespace

NetPlaybackRecorder::NetPlaybackRecorder(const UString& fileName)
    : file(std::make_unique<SafeFileWriter>(fileName)), _fileName(fileName) {
    _bMade = file->error() == 0;
    if (!_bMade) reportFailure("cannot be made");
    openRecorders().push_back(this);
    // Each recorder sets the same static function, which walks the whole list.
    ErrorManager::setRecordingHook(commitOpenRecordings);
}

NetPlaybackRecorder::~NetPlaybackRecorder() {
    auto& recorders = openRecorders();
    recorders.erase(std::remove(recorders.begin(), recorders.end(), this), recorders.end());
    // A recording that could not be made has been reported already.
    if (file && !file->commit() && _bMade) reportFailure("could not be written");
}

void NetPlaybackRecorder::reportFailure(const char* what) const {
    logComponent("NetPlaybackRecorder",
                 formatString("The recording %s %s: %s. The previous recording stays.",
                              _fileName.c_str(), what, std::strerror(file->error())));
}

void NetPlaybackRecorder::commitOpenRecordings() {
    for (NetPlaybackRecorder* recorder : openRecorders()) {
        if (recorder->file) recorder->file->commit();
    }
}

void NetPlaybackRecorder::writeHeader(int32_t hostUID) {
    if (!file) return;
    // The zeros set here become the padding of both texts. The UID lands at byte 48 of 52.
    uint8_t header[HEADER_BYTES] = {};
    std::memcpy(header, GAME_NAME, sizeof(GAME_NAME));
    std::memcpy(header + NAME_BYTES, GAME_VERSION, sizeof(GAME_VERSION));
    writeLittle32(header + NAME_BYTES + VERSION_BYTES, static_cast<uint32_t>(hostUID));
    file->write(header, sizeof(header));
}

void NetPlaybackRecorder::writePacket(const Packet& packet) {
    if (!file) return;
    static_assert(sizeof(double) == 8, "time stamps are stored as 8-byte doubles");
    const int32_t length = packet.getLength();
    uint64_t timeBits = 0;
    std::memcpy(&timeBits, &packet.time, sizeof(timeBits));
    uint8_t recordHeader[12];
    // The time goes first because playback reads it ahead of the rest to know when the record is
    // due. A message of 5 bytes takes 17 in all, an empty one 12.
    writeLittle(recordHeader, timeBits, 8);
    writeLittle32(recordHeader + 8, static_cast<uint32_t>(length));
    file->write(recordHeader, sizeof(recordHeader));
    if (length > 0) file->write(packet.data(), static_cast<size_t>(length));
}

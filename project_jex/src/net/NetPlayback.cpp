/*
 * Plays a recording back as a series of timed messages. playbackHeader() has to run first: bEnd
 * starts out true, and nextPacket() gives nothing until a matching header and a usable first time
 * have cleared it. The source is read one time stamp ahead, so the time of the coming record is
 * known while its length and bytes are still unread. nextTime holds when that record is due on
 * this side's clock.
 */
#include "net/NetPlayback.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ByteOrder.h"
#include "core/GameInfo.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "core/Packet.h"
#include "files/FileStream.h"
#include "input/JexInput.h"
#include "net/JexNetwork.h"
#include "net/NetPlaybackRecorder.h"

NetPlayback::NetPlayback(const UString& fileName)
    : NetPlayback(std::make_unique<FileStream>(fileName, FileStream::MODE_READ)) {}

NetPlayback::NetPlayback(std::unique_ptr<InputStream> source) : file(std::move(source)) {
    auto* stream = dynamic_cast<FileStream*>(file.get());
    // A file that did not open becomes null, which playbackHeader() and nextPacket() test before
    // they read.
    if (stream && !stream->bOk) file.reset();
}

NetPlayback::~NetPlayback() = default;

bool NetPlayback::readExactly(void* buffer, int32_t length) {
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    while (done < length) {
        const int32_t got = file->read(out + done, length - done);
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

bool NetPlayback::readTime(double& time) {
    uint8_t bytes[8];
    if (!readExactly(bytes, sizeof(bytes))) return false;
    const uint64_t bits = readLittle32(bytes) | uint64_t(readLittle32(bytes + 4)) << 32;
    std::memcpy(&time, &bits, sizeof(time));
    return true;
}

// The text must match up to and including its zero byte; what follows the
// zero byte carries no meaning.
bool NetPlayback::headerMatches(const char* field, int fieldBytes, const char* expected) const {
    // Counting the zero byte keeps a longer text from passing: "1.2" compares 4 bytes, so a field
    // with "1.20" differs at the fourth.
    const size_t bytes = std::strlen(expected) + 1;
    return bytes <= static_cast<size_t>(fieldBytes) && std::memcmp(field, expected, bytes) == 0;
}

void NetPlayback::stop(const char* why) {
    bEnd = true;
    if (JEX && JEX->_logger) JEX->_logger->log("%s(): %s", "NetPlayback", why);
}

void NetPlayback::playbackHeader(uint32_t& hostUID) {
    if (!file) return;
    char name[NetPlaybackRecorder::NAME_BYTES];
    char version[NetPlaybackRecorder::VERSION_BYTES];
    uint8_t uid[4];
    if (!readExactly(name, sizeof(name)) || !readExactly(version, sizeof(version)) ||
        !readExactly(uid, sizeof(uid))) {
        return stop("The recording ends inside its header.");
    }
    if (!headerMatches(name, sizeof(name), GAME_NAME) ||
        !headerMatches(version, sizeof(version), GAME_VERSION)) {
        return stop("The recording is of another product or version.");
    }
    hostUID = readLittle32(uid);
    // hostUID is already set by now, so a bad first time leaves the recorded UID with the caller
    // while bEnd stays true.
    if (!readTime(recordedTime) || !acceptsTime(recordedTime)) return;
    const double now = JexNetwork::now();
    bEnd = false;
    timeOffset = now - recordedTime;
    nextTime = now;
}

Packet* NetPlayback::nextPacket() {
    if (!file || bEnd) return nullptr;
    pullForwardWhenAsked();
    if (nextTime > JexNetwork::now()) return nullptr;
    uint8_t lengthBytes[4];
    if (!readExactly(lengthBytes, sizeof(lengthBytes))) {
        stop("The recording ends after a time stamp.");
        return nullptr;
    }
    // A stored length of 0xFFFFFFFF turns into -1 here, so the range check refuses it before a
    // packet is made for it.
    const auto length = static_cast<int32_t>(readLittle32(lengthBytes));
    if (length < 0 || length > MAX_RECORD_BYTES) {
        stop("The recording holds a record of impossible length.");
        return nullptr;
    }
    auto* message = new Packet(Packet::NETWORK, length);
    const bool complete = message->receiveInto([this, length](uint8_t* buffer, int capacity) {
        return length == 0 || readExactly(buffer, length) ? length : -1;
    });
    if (!complete) {
        delete message;
        stop("The recording ends inside a record.");
        return nullptr;
    }
    double time = 0.0;
    // Running out of bytes here is the normal end, as nothing follows the last record: its message
    // still goes to the caller and no line is logged.
    if (!readTime(time)) {
        bEnd = true;
        return message;
    }
    if (!acceptsTime(time)) return message;
    // The schedule moves on by the gaps between records, so that no time in
    // the file, however far from the others, can make a wait longer than
    // the bound; a time before the one before is due at once.
    nextTime += std::min(time - recordedTime, MOST_RECORD_GAP);
    // Replaced only after the gap was measured from it. Records at 100.0, 100.05 and 160.05 move
    // nextTime on by 0.05 and then by 5, not by 60.
    recordedTime = time;
    timeOffset = nextTime - recordedTime;
    pullForwardWhenAsked();
    return message;
}

bool NetPlayback::acceptsTime(double time) {
    // A NaN would pass into nextTime, and as no ordering comparison with NaN holds, every later
    // record would count as due at once.
    if (std::isfinite(time)) return true;
    stop("The recording holds a record time that is not a number of seconds.");
    return false;
}

void NetPlayback::pullForwardWhenAsked() {
    if (!JEX || !JEX->_input || !JEX->_input->_keys[DIK_F11]) return;
    timeOffset -= nextTime - JexNetwork::now();
    nextTime = JexNetwork::now();
}

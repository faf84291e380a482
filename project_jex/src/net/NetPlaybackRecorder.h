#pragma once

#include <cstdint>
#include <memory>

#include "core/JexBase.h"
#include "core/UString.h"

class Packet;
class SafeFileWriter;

// Writes a game recording: a header (the product id in 32 bytes, the version
// in 16, both zero-padded, and the recording role's host UID), then one
// record per executed message: its time stamp as a double, its length as a
// signed 32-bit integer and its bytes, all little-endian. The file is
// written safely: it replaces an older recording only when the recorder is
// deleted and everything was written, or when a fatal error ends the program
// while it records (the crash report sends that recording). A recording that
// cannot be made leaves the recorder writing nothing. That, and a recording
// whose writing failed, is logged once with the reason; the older recording
// then stays in place. Records go through the file's buffer: a record costs
// a copy, and the disk is written a buffer at a time.
class NetPlaybackRecorder : public JexBase {
public:
    static constexpr int NAME_BYTES = 32;
    static constexpr int VERSION_BYTES = 16;
    static constexpr int HEADER_BYTES = NAME_BYTES + VERSION_BYTES + 4;

    explicit NetPlaybackRecorder(const UString& fileName);
    // Puts the recording in place.
    ~NetPlaybackRecorder() override;

    void writeHeader(int32_t hostUID);
    // One record: the packet's time stamp, its length and its bytes (those
    // written so far while it is writing); the packet is not changed.
    void writePacket(const Packet& packet);

    std::unique_ptr<SafeFileWriter> file;

private:
    // Puts every open recording into place; run by the fatal error report.
    static void commitOpenRecordings();
    void reportFailure(const char* what) const;

    UString _fileName;
    bool _bMade = false;
};

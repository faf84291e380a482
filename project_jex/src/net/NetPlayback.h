#pragma once

#include <cstdint>
#include <memory>

#include "core/JexBase.h"
#include "core/UString.h"
#include "net/NetHost.h"

class InputStream;
class Packet;

// Reads a game recording back (the format is NetPlaybackRecorder's): it
// checks the header, hands the playing role the recorded host UID and
// delivers each recorded message once its time has come on the playing
// side's clock, at most one per call. A recording is outside input: a wrong
// header, a record length outside 0 to MAX_RECORD_BYTES, a record time that
// is not finite, or a record cut short ends the playback with a log line; a
// record that lies longer after the one before than MOST_RECORD_GAP is due
// that long after it. Nothing in the file stops or freezes the program.
class NetPlayback : public JexBase {
public:
    static constexpr int32_t MAX_RECORD_BYTES = 1048576;
    // The longest that a recording of a game waits between two records: a
    // client hears from its server every network tick, paused or not, and
    // leaves a server silent for longer than this. A longer gap in a
    // recording is time that the program itself stood still, with nothing
    // of the game happening.
    static constexpr double MOST_RECORD_GAP = NetHost::DEFAULT_NODE_TIMEOUT;

    explicit NetPlayback(const UString& fileName);
    // Plays from an already opened source.
    explicit NetPlayback(std::unique_ptr<InputStream> source);
    ~NetPlayback() override;

    // Reads the header into hostUID and the first record's time, which
    // becomes due at once. Whether playback can go on shows in bEnd.
    void playbackHeader(uint32_t& hostUID);
    // The next message when it is due, as a reading packet owned by the
    // caller; null when none is due or the recording has ended.
    Packet* nextPacket();

    bool bEnd = true;
    std::unique_ptr<InputStream> file;
    double nextTime = 0.0;
    double timeOffset = 0.0;
    // The time of the record last read, on the recording side's clock.
    double recordedTime = 0.0;

private:
    // True only when exactly `length` bytes were read.
    bool readExactly(void* buffer, int32_t length);
    bool readTime(double& time);
    // Whether a record's time may stand in the recording; ends the playback
    // with a log line otherwise.
    bool acceptsTime(double time);
    bool headerMatches(const char* field, int fieldBytes, const char* expected) const;
    void stop(const char* why);
    // F11 held makes the next message due at once, also while the playback
    // waits for it; later ones keep their recorded spacing from it.
    void pullForwardWhenAsked();
};

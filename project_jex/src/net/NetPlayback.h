#pragma once

#include <cstdint>
#include <memory>

#include "core/JexBase.h"
#include "core/UString.h"

class InputStream;
class Packet;

// Reads a game recording back (the format is NetPlaybackRecorder's): it
// checks the header, hands the playing role the recorded host UID and
// delivers each recorded message once its time has come on the playing
// side's clock, at most one per call. A recording is outside input: a wrong
// header, a record length outside 0 to MAX_RECORD_BYTES, a record time that
// is not finite or lies more than MOST_RECORDED_SECONDS after the first one,
// or a record cut short ends the playback with a log line; nothing in the
// file stops or freezes the program.
class NetPlayback : public JexBase {
public:
    static constexpr int32_t MAX_RECORD_BYTES = 1048576;
    // How far after the first record a record may be due: a day, longer than
    // any game lasts, even one left paused overnight. A later one would keep
    // the playback waiting for it (F11 acts only once a record is read).
    static constexpr double MOST_RECORDED_SECONDS = 24.0 * 60.0 * 60.0;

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
    // The first record's time on the recording side's clock.
    double firstTime = 0.0;

private:
    // True only when exactly `length` bytes were read.
    bool readExactly(void* buffer, int32_t length);
    bool readTime(double& time);
    // Whether a record's time may stand in the recording, the first one's
    // given; ends the playback with a log line otherwise.
    bool acceptsTime(double time, double firstTime);
    bool headerMatches(const char* field, int fieldBytes, const char* expected) const;
    void stop(const char* why);
    // F11 held makes the next message due at once; later ones keep their
    // recorded spacing from it.
    void pullForwardWhenAsked();
};

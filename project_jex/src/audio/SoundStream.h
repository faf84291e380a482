#pragma once

#include <cstdint>
#include <memory>

#include "core/JexBase.h"
#include "core/UString.h"
#include "files/MemoryFile.h"

class MixerOGGstream;

// A music track: the compressed file stays in memory and is decoded while it
// plays, on at most one music channel. Every play starts from the beginning;
// a playing track is never restarted. Each start is logged with the file's
// name.
class SoundStream : public JexBase {
public:
    // Reads the whole file, also when the audio is muted; the decoder is
    // opened only when it is not.
    SoundStream(const UString& fileName, bool loop);
    ~SoundStream() override;

    void play();
    void stop();
    // Volume 0 to 1 over a duration in seconds; a fade that ends below one
    // thousandth ends the channel.
    void setVolume(float volume, double duration);
    bool isPlaying();

    // The file's name, for the log.
    UString _name;
    MemoryFile _file;
    // After the file it reads, so that it is deleted first.
    std::unique_ptr<MixerOGGstream> _source;
    int32_t _channelId = -1;
};

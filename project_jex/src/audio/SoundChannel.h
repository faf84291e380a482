#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/Vec3.h"

class Mixer;
class Sound;

// A handle to one playing instance of a sound. Building it prepares a silent
// mixer channel at the start of the sound; destroying it leaves the channel
// alone, so a started one-shot plays to its end. Once the mixer has removed
// the channel (stopped, finished, faded out or taken by a newer play) every
// call does nothing and isPlaying is false.
class SoundChannel : public JexBase {
    JEX_DECLARE_CLASS()

public:
    explicit SoundChannel(Sound* sound);

    // Starts the channel unless the sound played less than its minimum
    // interval ago; a dropped play removes the prepared channel.
    void play();
    void stop();
    bool isPlaying();
    // Volume 0 to 1 and pan -1 to 1, over a duration in seconds.
    void setVolume(float volume, double duration);
    void setPan(float pan, double duration);
    // Above 100 a frequency in Hz, else a ratio of the sound's own rate.
    void setFrequency(float value, double duration);
    // A fraction 0 to 1 of the sound.
    void setPosition(float fraction);
    // Pans by x across the view: the left edge full left, the right edge
    // full right, held at the side beyond.
    void setPanFromX(Vec3 position);

    Sound* pSound;
    int32_t _channelId = -1;

private:
    // The mixer while the audio plays and the sound was decoded.
    Mixer* mixer() const;
};

#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/JexBase.h"

class MixerChannel;
class MixerOGG;
class MixerSlide;

// The software mixer: a list of channels (its children, in creation order)
// mixed in float arithmetic into one interleaved stereo buffer, clipped to
// [-1, 1] and converted to the sample format the device granted.
//
// SDL's audio thread calls mix with the audio lock held. Every other
// operation runs on the main thread and takes the lock around its own lookup
// and change. An id that names no live channel (negative, unknown, finished
// or removed) makes an operation do nothing.
class Mixer : public JexBase {
public:
    explicit Mixer(SDL_AudioSpec spec);
    ~Mixer() override;

    // Fills one device buffer. Audio thread only.
    void mix(uint8_t* output, int length);

    // A new channel for the source, at the start of the sound, not yet
    // playing; the oldest channel of the source goes first when the source
    // already has maxPlaybacks of them.
    int play(MixerOGG* source, bool music);
    void start(int id);
    // Removes the channel at once.
    void stop(int id);
    bool isPlaying(int id);
    MixerChannel* findChannel(int id) const;
    // The fraction (kept within [0, 1]) of the channel's current block: the
    // whole sound for a decoded source.
    void setPosition(int id, float fraction);
    // Volume 0 to 1, pan -1 to 1, frequency in Hz; a duration of at least one
    // output frame slides linearly to the value.
    void setVolume(int id, float volume, double duration);
    void setPan(int id, float pan, double duration);
    void setFrequency(int id, float frequency, double duration);
    // Whole output frames in a duration, truncated toward zero; a duration
    // longer than the counter holds (over 13 hours at 44.1 kHz) is held at
    // its largest value, and one that is not a number counts as none.
    int32_t framesIn(double duration) const;
    // Deletes the channels the audio thread marked as finished.
    void removeDeadChannels();
    // Deletes every channel of the source, before the source is deleted.
    void stopSource(MixerOGG* source);

    float masterVolume(bool music) const { return music ? _musicVolume : _effectsVolume; }

    // Written by the main thread without the lock, read at every block.
    std::atomic<float> _musicVolume{1.0f};
    std::atomic<float> _effectsVolume{1.0f};
    SDL_AudioSpec _spec;
    int32_t _nextChannelId = 0;
    int32_t mixBufferSize;
    int32_t _bytesPerSample;
    double _secondsPerFrame;
    // Interleaved stereo, left first; sized once for the granted buffer.
    std::vector<float> _mixBuffer;

private:
    void setSlide(int id, MixerSlide MixerChannel::*slide, float target, double duration);
    // The stereo mix laid out for a device with other than two channels:
    // mono gets the average, further channels silence.
    void layoutForDevice(int frames);
    void convert(uint8_t* output, int count);
};

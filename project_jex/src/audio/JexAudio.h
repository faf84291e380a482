#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "core/RuntimeClass.h"

class Mixer;
class SoundStream;

// The engine's audio service: reads the [JexAudio] settings, opens the SDL
// audio device for 16-bit signed stereo, owns the mixer that the device's
// callback runs, keeps the master volumes and the one current music stream,
// and pauses the device while the window is inactive.
//
// Muted ("bMute"), nothing is opened or decoded and every operation that
// would reach the mixer returns at once; the current music is still kept.
class JexAudio {
public:
    static RuntimeClass classInfo;
    virtual RuntimeClass* getClass() const { return &classInfo; }

    // Reads the configuration and opens the device; a device that cannot be
    // opened is fatal.
    JexAudio();
    // Writes "frequency" back to the configuration and pauses the device; the
    // device itself is closed by SDL's shutdown.
    virtual ~JexAudio();
    // 3 to 2 pauses the device, 2 to 3 resumes it; other steps do nothing.
    virtual void onModeChange(int oldMode, int newMode);

    JexAudio(const JexAudio&) = delete;
    JexAudio& operator=(const JexAudio&) = delete;

    void setEffectsVolume(float volume);
    void setMusicVolume(float volume);
    // Makes the stream the current music, starting it unless it already is
    // the current music; null only stops the previous track.
    void setMusic(SoundStream* stream);
    // Slides the current music's volume; a volume of 0 forgets the track at
    // once and its channel ends when the fade does.
    void fadeMusic(float volume, double duration);
    void stopMusic();
    // Removes every channel, the music's included.
    void stopAll();
    // Once per frame: deletes the channels that finished.
    void update();

    // The device callback, on SDL's audio thread with the audio lock held.
    static void audioCallback(void* userData, Uint8* stream, int length);
    static void dumpInfo(const SDL_AudioSpec& spec);
    // The device buffer in sample frames for a rate and a duration: the
    // product truncated, its low 8 bits cleared, kept in 16 bits.
    static uint16_t requestedSamples(int32_t frequency, double duration);

    std::unique_ptr<Mixer> _mixer;
    int32_t frequency = 0;
    bool bMute = false;
    SoundStream* _music = nullptr;

private:
    void readSettings(double& mixBufferDuration);
    void openDevice(double mixBufferDuration);
};

/*
 * Opens the SDL audio device from the configured settings and feeds it from a mixer that runs in
 * SDL's callback thread. The constructor reads the settings first, since they decide whether a
 * device is opened and at what rate, and unpauses only when the mixer is in place. The game's
 * thread and the callback share the mixer, so replacing it or emptying it here happens under the
 * SDL audio lock. The music pointer is kept apart from the mixer and only remembers which stream
 * is current.
 */
#include "audio/JexAudio.h"

#include <cstdint>
#include <cstring>

#include "audio/Mixer.h"
#include "audio/SoundStream.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "files/MemoryIniFile.h"

JEX_REGISTER_CLASS_BY_NAME(JexAudio, "JexAudio", JexAudio, Creation::NONE);

namespace {

const char* const kSection = "JexAudio";
constexpr int32_t kDefaultFrequency = 22050;
constexpr double kDefaultMixBufferDuration = 0.1;

// Returns null for a format outside this list, such as the float formats, and dumpInfo() then
// leaves out the format line.
const char* formatName(Uint16 format) {
    switch (format) {
        case AUDIO_S8:
            return "AUDIO_S8";
        case AUDIO_U16LSB:
            return "AUDIO_U16LSB";
        case AUDIO_S16LSB:
            return "AUDIO_S16LSB";
        case AUDIO_U16MSB:
            return "AUDIO_U16MSB";
        case AUDIO_S16MSB:
            return "AUDIO_S16MSB";
        default:
            return nullptr;
    }
}

}  // namespace

JexAudio::JexAudio() {
    logComponent("JexAudio", "Starting...");
    double mixBufferDuration = kDefaultMixBufferDuration;
    readSettings(mixBufferDuration);
    if (bMute)
        logComponent("JexAudio", "Sound has been muted.");
    else
        openDevice(mixBufferDuration);
    // SDL opens a device paused, so the callback first runs from here on, after openDevice() has
    // stored the mixer.
    SDL_PauseAudio(0);
    logComponent("JexAudio", "Started.");
}

JexAudio::~JexAudio() {
    // This saves the rate that was requested, not the one the device granted; a configured 0 comes
    // back as 22050.
    if (JEX && JEX->_config) JEX->_config->setInt(kSection, "frequency", frequency);
    SDL_PauseAudio(1);
    // A callback that began before the pause holds the lock until it returns.
    SDL_LockAudio();
    // With the lock held, a later callback finds either the whole mixer or none, and plays silence
    // for none.
    _mixer.reset();
    SDL_UnlockAudio();
}

void JexAudio::readSettings(double& mixBufferDuration) {
    JEX_ASSERT_TEXT(JEX && JEX->_config, "The audio settings live in the configuration.");
    MemoryIniFile& config = *JEX->_config;
    bMute = config.getBool(kSection, "bMute", false);
    frequency = kDefaultFrequency;
    frequency = config.getInt(kSection, "frequency", frequency);
    mixBufferDuration = config.getDouble(kSection, "mixBufferDuration", kDefaultMixBufferDuration);
    // The configuration is the user's file: a rate no device can take would
    // otherwise stop every start.
    if (frequency <= 0) frequency = kDefaultFrequency;
}

void JexAudio::openDevice(double mixBufferDuration) {
    // clang-format off
    JEX_ASSERT_TEXT(SDL_InitSubSystem(SDL_INIT_AUDIO)==0, SDL_GetError());
    // clang-format on
    SDL_AudioSpec desired;
    memset(&desired, 0, sizeof(desired));
    desired.freq = frequency;
    desired.format = AUDIO_S16LSB;
    desired.channels = 2;
    desired.samples = requestedSamples(frequency, mixBufferDuration);
    desired.callback = audioCallback;
    desired.userdata = this;
    logComponent("JexAudio", "Desired audio spec:");
    dumpInfo(desired);
    SDL_AudioSpec obtained;
    memset(&obtained, 0, sizeof(obtained));
    // clang-format off
    JEX_ASSERT(SDL_OpenAudio(&desired,&obtained)==0);
    // clang-format on
    logComponent("JexAudio", "Obtained audio spec:");
    dumpInfo(obtained);
    // The mixer is built from the obtained spec because SDL may grant another rate, format or
    // buffer size than desired, and the callback must fill the buffer in the granted one.
    _mixer = std::make_unique<Mixer>(obtained);
}

uint16_t JexAudio::requestedSamples(int32_t frequency, double duration) {
    const double product = double(frequency) * duration;
    // A product without an int value (out of range or not a number) asks for
    // no particular size, as the truncation of such a value gives 0 bits here.
    if (!(product > double(INT32_MIN) && product < double(INT32_MAX))) return 0;
    // With the defaults, 22050 * 0.1 = 2205 = 0x089D, which becomes 0x0800 = 2048. Products from 0
    // to 255 give 0, and bits above the sixteenth are lost: 70000 gives 4352.
    return uint16_t(int32_t(product) & 0xFF00);
}

void JexAudio::onModeChange(int oldMode, int newMode) {
    if (oldMode == MODE_OK && newMode == MODE_INACTIVE) SDL_PauseAudio(1);
    if (oldMode == MODE_INACTIVE && newMode == MODE_OK) SDL_PauseAudio(0);
}

void JexAudio::setEffectsVolume(float volume) {
    // Muted, openDevice() never ran and _mixer is null, so the volume is dropped rather than
    // stored for later.
    if (!bMute) _mixer->_effectsVolume = volume;
}

void JexAudio::setMusicVolume(float volume) {
    if (!bMute) _mixer->_musicVolume = volume;
}

void JexAudio::setMusic(SoundStream* stream) {
    // Asking again for the current track must not restart it.
    if (stream == _music) return;
    if (_music) _music->stop();
    _music = stream;
    if (_music) _music->play();
}

void JexAudio::fadeMusic(float volume, double duration) {
    if (_music) _music->setVolume(volume, duration);
    // Only an exact 0 forgets the track. Setting the same stream again afterwards then passes the
    // check in setMusic() and plays it anew.
    if (volume == 0.0f) _music = nullptr;
}

void JexAudio::stopMusic() {
    if (_music) _music->stop();
    _music = nullptr;
}

void JexAudio::stopAll() {
    if (bMute) return;
    SDL_LockAudio();
    // The callback walks the same channels on its own thread, so they may be removed only under
    // the lock.
    _mixer->releaseAllChildren();
    SDL_UnlockAudio();
    // The music's channel went with the others, so keeping the pointer would make setMusic()
    // ignore a request for the same track.
    _music = nullptr;
}

void JexAudio::update() {
    if (!bMute) _mixer->removeDeadChannels();
}

void JexAudio::audioCallback(void* userData, Uint8* stream, int length) {
    // userData is the JexAudio that openDevice() stored in the desired spec.
    Mixer* mixer = static_cast<JexAudio*>(userData)->_mixer.get();
    if (mixer)
        mixer->mix(stream, length);
    else
        memset(stream, 0, size_t(length));
}

void JexAudio::dumpInfo(const SDL_AudioSpec& spec) {
    logComponent("dumpInfo", formatString("\tfreq: %d", spec.freq).c_str());
    if (const char* name = formatName(spec.format))
        logComponent("dumpInfo", formatString("\tformat: %s", name).c_str());
    logComponent("dumpInfo", formatString("\tchannels %d", spec.channels).c_str());
    logComponent("dumpInfo", formatString("\tsilence %d", spec.silence).c_str());
    logComponent("dumpInfo", formatString("\tsamples %d", spec.samples).c_str());
    logComponent("dumpInfo", formatString("\tpadding %d", spec.padding).c_str());
    logComponent("dumpInfo", formatString("\tsize %d", spec.size).c_str());
}

/*
 * Adds up the live channels in one float buffer for SDL's audio callback, and lets the main thread
 * create, change and delete those channels by id. In mix, the channels sum themselves as stereo,
 * layoutForDevice rearranges the frames if the device is not stereo, and convert clips the sum and
 * writes the device's format. Both threads share the channel list, so a lookup and the change that
 * follows it stay under one lock. A sound needs play first and then start with the id that play
 * returned.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "audio/MixerChannel.h"
#include "audio/MixerOGG.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"

namespace {

// Full scale of the output: a clipped 1.0 becomes this value.
constexpr float kScale16 = 32760.0f;
// With the offset of 128 used for unsigned output, samples stay between 3 and 253.
constexpr float kScale8 = 125.0f;

// Holds SDL's audio lock for one change of the channel list or a channel.
class AudioLock {
public:
    AudioLock() { SDL_LockAudio(); }
    ~AudioLock() { SDL_UnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

// Storing single bytes makes the result independent of the host's byte order. 0x1234 is stored as
// 34 12, or as 12 34 when bigEndian is set; a negative value keeps its two's complement bits, so
// -2 becomes 0xFFFE.
void store16(uint8_t* out, int value, bool bigEndian) {
    const uint16_t bits = uint16_t(value);
    out[bigEndian ? 1 : 0] = uint8_t(bits & 0xFF);
    out[bigEndian ? 0 : 1] = uint8_t(bits >> 8);
}

// Two floats per frame for the stereo mix; a device with more channels
// needs room to spread it out.
int32_t floatsPerFrame(const SDL_AudioSpec& spec) {
    return std::max(2, int(spec.channels));
}

}  // namespace

// The low byte of an SDL format is its bit width, so a 16-bit format gives 2 bytes per sample.
// With 1024 sample frames, mono and stereo both get 2048 floats and six channels get 6144.
// _mixBuffer is declared after mixBufferSize and so can be sized from it.
Mixer::Mixer(SDL_AudioSpec spec)
    : _spec(spec),
      mixBufferSize(floatsPerFrame(spec) * int32_t(spec.samples)),
      _bytesPerSample((spec.format & 0xFF) / 8),
      _secondsPerFrame(1.0 / spec.freq),
      _mixBuffer(size_t(mixBufferSize)) {
    if (JEX && JEX->_logger)
        JEX->_logger->log("%s(): Allocating mix buffer: %d samples", "Mixer", mixBufferSize);
}

Mixer::~Mixer() = default;

void Mixer::mix(uint8_t* output, int length) {
    std::fill(_mixBuffer.begin(), _mixBuffer.end(), 0.0f);
    // The sample size comes from the format, so a granted size of 0 divides nothing.
    const int numSamples = _bytesPerSample > 0 ? length / _bytesPerSample : 0;
    const int channels = std::max(1, int(_spec.channels));
    const int frames = numSamples / channels;
    // Channels write 2 floats per frame and layoutForDevice up to one per device channel; this
    // bound covers both. For 16-bit stereo, a length of 4096 bytes is 2048 samples, or 1024
    // frames.
    JEX_ASSERT(frames * floatsPerFrame(_spec) <= mixBufferSize);
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        auto* channel = static_cast<MixerChannel*>(node);
        if (!channel->isSkipped()) channel->mixChannel(_mixBuffer.data(), 2 * frames);
    }
    if (channels != 2) layoutForDevice(frames);
    convert(output, numSamples);
}

void Mixer::layoutForDevice(int frames) {
    const int channels = std::max(1, int(_spec.channels));
    if (channels == 1) {
        // Going forwards works in place, because the write index never passes the read index:
        // frame 3 reads floats 6 and 7 and writes float 3.
        for (int f = 0; f < frames; ++f)
            _mixBuffer[f] = 0.5f * (_mixBuffer[2 * f] + _mixBuffer[2 * f + 1]);
        return;
    }
    // Backwards, so that no frame is overwritten before it moves.
    for (int f = frames - 1; f >= 0; --f) {
        // Both sides are read before anything is written, since source and target can overlap.
        // With three channels, frame 1 moves from floats 2 and 3 to floats 3 to 5, so storing left
        // first would destroy right.
        const float left = _mixBuffer[2 * f];
        const float right = _mixBuffer[2 * f + 1];
        float* out = _mixBuffer.data() + size_t(f) * channels;
        std::fill(out + 2, out + channels, 0.0f);
        out[0] = left;
        out[1] = right;
    }
}

void Mixer::convert(uint8_t* output, int count) {
    const uint16_t format = _spec.format;
    const bool bigEndian = format == AUDIO_U16MSB || format == AUDIO_S16MSB;
    for (int i = 0; i < count; ++i) {
        // Channels are added without a limit, so two loud ones may sum to 1.6; unclipped, that
        // would not fit the integer formats.
        const float v = std::min(1.0f, std::max(-1.0f, _mixBuffer[i]));
        _mixBuffer[i] = v;
        switch (format) {
            case AUDIO_U8:
                output[i] = uint8_t(int(v * kScale8 + 128.0f));
                break;
            case AUDIO_S8:
                output[i] = uint8_t(int8_t(int(v * kScale8)));
                break;
            case AUDIO_U16LSB:
            case AUDIO_U16MSB:
                // Silence is 32768 here, and full scale spans 8 to 65528.
                store16(output + 2 * i, int(v * kScale16 + 32768.0f), bigEndian);
                break;
            case AUDIO_S16LSB:
            case AUDIO_S16MSB:
                store16(output + 2 * i, int(v * kScale16), bigEndian);
                break;
            default:
                break;
        }
    }
}

int Mixer::play(MixerOGG* source, bool music) {
    {
        // The old channel has to go before the new one is constructed, because that constructor
        // rewinds and refills the source they would otherwise share.
        AudioLock lock;
        MixerChannel* oldest = nullptr;
        int count = 0;
        for (BasicLink* node = _firstChild; node; node = node->_next) {
            auto* channel = static_cast<MixerChannel*>(node);
            if (channel->isSkipped() || channel->_source != source) continue;
            // Channels are appended at the end of the list, so the first match is the oldest.
            if (!oldest) oldest = channel;
            ++count;
        }
        if (oldest && count >= source->maxPlaybacks) delete oldest;
    }
    // Not reachable from the audio thread until it is linked, so the source
    // may be rewound and refilled without the lock.
    auto channel = std::make_unique<MixerChannel>(source);
    channel->bMusic = music;
    // The id is kept in a local because release leaves the pointer empty.
    const int id = channel->_id = _nextChannelId++;
    AudioLock lock;
    // From here on the mixer owns it, as a parent owns its children.
    addLast(channel.release());
    return id;
}

// Takes no lock itself: the callers here hold it for the lookup and for as long as they use the
// pointer.
MixerChannel* Mixer::findChannel(int id) const {
    if (id < 0) return nullptr;
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        auto* channel = static_cast<MixerChannel*>(node);
        if (!channel->isSkipped() && channel->_id == id) return channel;
    }
    return nullptr;
}

void Mixer::start(int id) {
    AudioLock lock;
    if (MixerChannel* channel = findChannel(id)) channel->bPlaying = true;
}

void Mixer::stop(int id) {
    AudioLock lock;
    // An unknown id gives null, and deleting null does nothing.
    delete findChannel(id);
}

// The audio thread marks channels finished, so the lookup runs under the lock.
bool Mixer::isPlaying(int id) {
    AudioLock lock;
    const MixerChannel* channel = findChannel(id);
    return channel && channel->bPlaying;
}

void Mixer::setPosition(int id, float fraction) {
    AudioLock lock;
    MixerChannel* channel = findChannel(id);
    if (!channel) return;
    const float within = std::min(1.0f, std::max(0.0f, fraction));
    // Computed in double because a float cannot hold every cursor above 16777216 exactly.
    const int32_t cursor = int32_t(double(channel->playMax) * within);
    // Rounds down to the left sample of a frame: half of 1002 is 501, which becomes 500. An odd
    // cursor would swap the sides.
    channel->playCursor = cursor - cursor % 2;
}

int32_t Mixer::framesIn(double duration) const {
    const double frames = duration / _secondsPerFrame;
    // Comparisons with NaN are false, so the clamp below would turn it into INT32_MIN instead of
    // 0.
    if (std::isnan(frames)) return 0;
    return int32_t(std::min(double(INT32_MAX), std::max(double(INT32_MIN), frames)));
}

// The member pointer selects which of the channel's slides to move, so the three setters share one
// locked lookup.
void Mixer::setSlide(int id, MixerSlide MixerChannel::*slide, float target, double duration) {
    AudioLock lock;
    if (MixerChannel* channel = findChannel(id))
        (channel->*slide).slideTo(target, framesIn(duration));
}

void Mixer::setVolume(int id, float volume, double duration) {
    const float target = std::min(1000.0f, std::max(0.0f, volume * 1000.0f));
    setSlide(id, &MixerChannel::_volume, target, duration);
}

void Mixer::setPan(int id, float pan, double duration) {
    // Pan is held in thousandths: -0.5 becomes -500, which leaves the left gain whole and halves
    // the right one.
    const float target = std::min(1000.0f, std::max(-1000.0f, pan * 1000.0f));
    setSlide(id, &MixerChannel::_pan, target, duration);
}

// Stays in Hz and is not clamped here; the channel treats a negative frequency as a step of zero.
void Mixer::setFrequency(int id, float frequency, double duration) {
    setSlide(id, &MixerChannel::_frequency, frequency, duration);
}

void Mixer::removeDeadChannels() {
    AudioLock lock;
    BasicLink* next;
    for (BasicLink* node = _firstChild; node; node = next) {
        // Read before the delete, after which the node's link is gone.
        next = node->_next;
        if (node->bDead) delete node;
    }
}

void Mixer::stopSource(MixerOGG* source) {
    AudioLock lock;
    BasicLink* next;
    for (BasicLink* node = _firstChild; node; node = next) {
        next = node->_next;
        auto* channel = static_cast<MixerChannel*>(node);
        // Finished channels go whatever their source; a detached one that is not dead stays.
        if (channel->bDead || (!channel->bDetached && channel->_source == source)) delete channel;
    }
}

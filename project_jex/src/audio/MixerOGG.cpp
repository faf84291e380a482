/*
 * Opens an Ogg Vorbis file held in memory and turns its packets into stereo floats for the
 * subclasses. The decoder reaches the bytes through the read, seek and tell callbacks, which share
 * _readPos and receive the source object as their data pointer. Subclasses check bOpen and then
 * call decodeInto, which makes the decoder pull more bytes through those callbacks.
 */
#include "audio/MixerOGG.h"

#include <cstring>

#include "core/Logger.h"

namespace {

const ov_callbacks kCallbacks = {MixerOGG::readCallback, MixerOGG::seekCallback, nullptr,
                                 MixerOGG::tellCallback};

MixerOGG* sourceOf(void* data) {
    return static_cast<MixerOGG*>(data);
}

}  // namespace

MixerOGG::MixerOGG(const uint8_t* data, int32_t size, bool loop, int maxPlaybacks)
    : maxPlaybacks(maxPlaybacks), _fileData(data), _fileSize(size < 0 ? 0 : size), bLoop(loop) {
    memset(&vf, 0, sizeof(vf));
    // The decoder already reads through the callbacks during this call, so the file pointer, size
    // and read position must be set before it.
    const int result = ov_open_callbacks(this, &vf, nullptr, 0, kCallbacks);
    if (result != 0) {
        logComponent("MixerOGG",
                     formatString("Not an Ogg Vorbis file (error %d).", result).c_str());
        return;
    }
    bOpen = true;
    const vorbis_info* info = ov_info(&vf, -1);
    _channels = info->channels;
    _frequency = int32_t(info->rate);
    logComponent(
        "MixerOGG",
        formatString("\t%d Hz, %s.", _frequency, _channels == 1 ? "mono" : "stereo").c_str());
    // Every stream is seekable through the callbacks, so this is the frame
    // count; the low 32 bits are kept, and subclasses check the 64-bit value
    // before they size anything by it.
    _totalFrames = int32_t(ov_pcm_total(&vf, -1));
}

MixerOGG::~MixerOGG() {
    if (bOpen) ov_clear(&vf);
}

size_t MixerOGG::readCallback(void* destination, size_t size, size_t count, void* data) {
    MixerOGG* source = sourceOf(data);
    // Guards the division at the end, which turns bytes into whole items as fread does.
    if (size == 0) return 0;
    const uint32_t fileSize = uint32_t(source->_fileSize);
    // A seek may leave the position past the end; that counts as nothing remaining, and the read
    // returns 0.
    const size_t remaining = source->_readPos < fileSize ? fileSize - source->_readPos : 0;
    size_t bytes = size * count;
    if (bytes > remaining) bytes = remaining;
    if (bytes > 0) memcpy(destination, source->_fileData + source->_readPos, bytes);
    source->_readPos += uint32_t(bytes);
    return bytes / size;
}

int MixerOGG::seekCallback(void* data, ogg_int64_t offset, int whence) {
    MixerOGG* source = sourceOf(data);
    // Unsigned wraparound makes negative offsets work: -100 from the end of a 1000-byte file gives
    // position 900.
    const uint32_t low = uint32_t(offset);
    switch (whence) {
        case SEEK_SET:
            source->_readPos = low;
            return 0;
        case SEEK_CUR:
            source->_readPos += low;
            return 0;
        case SEEK_END:
            source->_readPos = uint32_t(source->_fileSize) + low;
            return 0;
        default:
            return -1;
    }
}

long MixerOGG::tellCallback(void* data) {
    return long(sourceOf(data)->_readPos);
}

// The caller must leave room for 2 * maxFrames floats from 'at'. The decoder may deliver fewer
// frames than asked, so callers go by the returned count.
long MixerOGG::decodeInto(int32_t at, int maxFrames, const char* function) {
    float** pcm = nullptr;
    int bitstream = 0;
    const long frames = ov_read_float(&vf, &pcm, maxFrames, &bitstream);
    if (frames < 0) {
        logComponent(function, formatString("Decoding error %ld.", frames).c_str());
        return -1;
    }
    if (frames == 0) return 0;
    // A chained file may change its layout from one link to the next.
    const int channels = ov_info(&vf, -1)->channels;
    if (channels != 1 && channels != 2) {
        logComponent(function, formatString("Unhandled number of channels: %d", channels).c_str());
        return -1;
    }
    const float* left = pcm[0];
    // Mono reads the same plane for both sides. The planes belong to the decoder and last only
    // until its next call, hence the copy.
    const float* right = channels == 2 ? pcm[1] : left;
    float* out = _samples.get() + at;
    for (long i = 0; i < frames; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return frames;
}

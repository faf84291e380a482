#include "audio/SoundStream.h"

#include "audio/JexAudio.h"
#include "audio/Mixer.h"
#include "audio/MixerOGGstream.h"
#include "core/Jex.h"
#include "core/Logger.h"

namespace {

// Muted or without an audio service, no stream operation reaches a mixer.
Mixer* activeMixer() {
    JexAudio* audio = JEX ? JEX->_audio : nullptr;
    return audio && !audio->bMute ? audio->_mixer : nullptr;
}

}  // namespace

SoundStream::SoundStream(const UString& fileName, bool loop) : _file(fileName) {
    if (!activeMixer()) return;
    if (JEX->_logger)
        JEX->_logger->log("%s(): Creating stream for '%s'.", "SoundStream", fileName.c_str());
    _source = new MixerOGGstream(_file.data(), _file.size(), loop, 1);
}

SoundStream::~SoundStream() {
    if (_source) {
        if (Mixer* mixer = activeMixer()) mixer->stopSource(_source);
        delete _source;
    }
}

void SoundStream::play() {
    Mixer* mixer = activeMixer();
    if (!mixer || !_source || mixer->isPlaying(_channelId)) return;
    _channelId = mixer->play(_source, true);
    mixer->start(_channelId);
}

void SoundStream::stop() {
    if (Mixer* mixer = activeMixer()) mixer->stop(_channelId);
}

void SoundStream::setVolume(float volume, double duration) {
    if (Mixer* mixer = activeMixer()) mixer->setVolume(_channelId, volume, duration);
}

bool SoundStream::isPlaying() {
    Mixer* mixer = activeMixer();
    return mixer && mixer->isPlaying(_channelId);
}

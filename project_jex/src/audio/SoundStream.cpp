/*
 * Plays one music track through the mixer, with the loaded file and its decoder kept for the life
 * of the object. Each play asks for a fresh channel and stores its id, which the later calls use.
 * With no active mixer the operations do nothing and isPlaying is false.
 */
#include "audio/SoundStream.h"

#include "audio/JexAudio.h"
#include "audio/Mixer.h"
#include "audio/MixerOGGstream.h"
#include "core/Jex.h"
#include "core/Logger.h"

namespace {

// Muted or without an audio service, no stream operation reaches a mixer.
Mixer* activeMixer() {
    // Checks JEX itself as well, so a call made without an engine object ends in null rather than
    // a crash.
    JexAudio* audio = JEX ? JEX->_audio.get() : nullptr;
    return audio && !audio->bMute ? audio->_mixer.get() : nullptr;
}

}  // namespace

SoundStream::SoundStream(const UString& fileName, bool loop) : _name(fileName), _file(fileName) {
    if (!activeMixer()) return;
    if (JEX->_logger)
        JEX->_logger->log("%s(): Creating stream for '%s'.", "SoundStream", fileName.c_str());
    _source = std::make_unique<MixerOGGstream>(_file.data(), _file.size(), loop, 1);
}

SoundStream::~SoundStream() {
    Mixer* mixer = activeMixer();
    // The channel has to let go of the source before the members are destroyed, since the audio
    // callback decodes from it and the source reads the file's memory.
    if (_source && mixer) mixer->stopSource(_source.get());
}

void SoundStream::play() {
    Mixer* mixer = activeMixer();
    // A stream built while there was no active mixer has no source and stays silent from then on.
    if (!mixer || !_source || mixer->isPlaying(_channelId)) return;
    _channelId = mixer->play(_source.get(), true);
    mixer->start(_channelId);
    // A track starts a few times a game: the log tells which and when.
    if (JEX->_logger) JEX->_logger->log("%s(): Music '%s' starts.", "SoundStream", _name.c_str());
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

#pragma once

#include <memory>

#include "core/JexBase.h"
#include "core/Vec3.h"

class Sound;
class SoundChannel;

// One continuous sound owned by a game object (a beam's hum, a projectile's
// engine): it starts, follows the object across the screen, is replaced and
// fades out when the object goes. Only the role that plays sounds (see
// ClientSoundScope) ever holds a channel; everywhere else every operation
// does nothing. Embedded in its owner, never replicated.
class SoundEmitter : public JexBase {
public:
    SoundEmitter();
    // A sounding emitter fades its channel out over 0.25 s, also when no role
    // is current (as at the end of a game), so that a looping sound never
    // outlives its owner.
    ~SoundEmitter() override;

    // Replaces the sound now playing (which fades out over 0.25 s) by sound,
    // at the frequency ratio 1 + pitchOffset, panned by the position's x;
    // with fadeIn above 0 it starts silent and reaches full volume over
    // fadeIn seconds.
    void play(Sound* sound, Vec3 position, float pitchOffset, double fadeIn);
    void setPosition(Vec3 position);
    // Fades the sound out over fadeTime seconds (0: silent at once); the
    // mixer carries the fade on and the emitter is silent from now on.
    void stop(double fadeTime);
    bool isPlaying() const;
    // The sound of the channel; null while silent.
    Sound* getSound() const;

    std::unique_ptr<SoundChannel> _channel;

private:
    void fadeOut(double fadeTime);
};

#pragma once

#include <memory>

#include "core/JexBase.h"
#include "core/UString.h"
#include "core/Vec3.h"

class MixerOGGstatic;

// A sound effect: an Ogg Vorbis file decoded whole when it is loaded, played
// as one-shots with a random pitch offset and at most once per minimum
// interval. Muted, nothing is read or decoded and every play is silent.
class Sound : public JexBase {
    JEX_DECLARE_CLASS()

public:
    Sound(const UString& fileName, bool loop, int maxPlaybacks);
    // Leaves the channels alone: sounds go at shutdown, after the device has
    // been paused, and leftover channels never read their source again.
    ~Sound() override;

    // Centred, full volume, at a random pitch within the range.
    void play();
    // The same, panned by the position's x across the view.
    void playAtX(Vec3 position);
    // A ratio of the sound's own rate, or a frequency in Hz above 100.
    void playAtPitch(float pitch);
    // At 1.0595 to the power of the semitones.
    void playSemitones(int semitones);

    // The ratio that playSemitones plays at.
    static float semitoneRatio(int semitones);
    // The pitch ratio of play and playAtX for a random draw r in [0, 1).
    float randomPitch(float r) const;

    double _lastPlayTime = 0.0;
    double _minInterval = 0.0;
    float _minPitch = 0.0f;
    float _maxPitch = 0.0f;
    std::unique_ptr<MixerOGGstatic> _source;
};

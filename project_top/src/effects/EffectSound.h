#pragma once

class Sound;

// Sounds of effect sprites. Each client role of a session builds its own
// effects, so with two players on one computer every effect exists twice:
// only the role that plays sounds for the process (a client whose local
// player index is 0) plays them, a server never does. Outside a session
// (story scenes before any role exists, tools) the sound plays.
class EffectSound {
public:
    static void playAtPitch(Sound* sound, float ratio);
    // Whether the current role, if any, is the one that plays sounds.
    static bool isAudibleHere();
};

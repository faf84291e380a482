#pragma once

class Skin;
class Texture;

// The frame rules of the animated scene props. A phase p in [0, 1) picks one
// of the n skins of an animation texture; truncation is toward zero.
class PropFrames {
public:
    // Cycles frames 0 to n - 2: the last skin is never shown.
    static int saw(float phase, int n);
    // Runs up from 0 and back once per cycle; n - 1 shows only at p = 0.5.
    static int pingPong(float phase, int n);
    // The phase moved on by rate x dt, kept in [0, 1).
    static float advance(float phase, float rate, double dt);
    // An animation texture's skin i.
    static Skin* frame(Texture* texture, int i);
    static int count(const Texture* texture);
};

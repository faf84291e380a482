#pragma once

class Quad;
class Texture;

// The layout skin of the beams and rays.
class EffectResources {
public:
    // The first skin of the texture, whose size and rectangle the beams and
    // rays are laid out by.
    static Quad* baseSkin(Texture* texture);
};

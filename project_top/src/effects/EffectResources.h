#pragma once

class Quad;
class Skin;
class Sound;
class Texture;

// The must-exist lookups of the effect sprites: a missing name is fatal
// through the resource index, so a sprite never runs without its art.
class EffectResources {
public:
    static Texture* findTexture(const char* name);
    // A skin by "texture:number": a quad, or a mosaic for a picture larger
    // than the texture storage.
    static Skin* findSkin(const char* name);
    // A skin that its user lays out as one textured rectangle; a picture
    // that became a mosaic is a fault of the resource set, which is fatal.
    static Quad* findQuad(const char* name);
    static Sound* findSound(const char* name);
    // The first skin of the texture, whose size and rectangle the beams and
    // rays are laid out by.
    static Quad* baseSkin(Texture* texture);
};

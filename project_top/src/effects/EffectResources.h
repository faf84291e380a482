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
    // A skin by "texture:number"; texture skins are quads.
    static Quad* findSkin(const char* name);
    static Sound* findSound(const char* name);
    // The first skin of the texture, whose size and rectangle the beams and
    // rays are laid out by.
    static Quad* baseSkin(Texture* texture);
};

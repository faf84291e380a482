#pragma once

class ResourceSet;

// The tumbling rocks and the comet:
// - asteroid: skins 0 to kTumbleFrames - 1 are a grey rock turning once
//   around, 64 px (the game plays them in order); skin kTumbleFrames is a
//   large 128 px rock that a story scene parks the hero behind;
// - asteroidLava: the same turn of a glowing molten rock, with a last skin
//   that repeats the first frame (the animations never show the last skin);
// - comet: the icy head in its glowing cloud, 256 px;
// - cometTail: the tail, shifted so that the picture trails behind the head
//   while the sprite itself is placed 60 of its units ahead of it along the
//   direction of flight.
class RockImages {
public:
    static constexpr const char* kAsteroidPath = "xmas-edition/gfx/asteroid.tga";
    static constexpr const char* kAsteroidLavaPath = "gfx/asteroidLava.tga";
    static constexpr const char* kCometPath = "gfx/comet.tga";
    static constexpr const char* kCometTailPath = "gfx/cometTail.tga";
    static constexpr int kTumbleFrames = 40;

    static void add(ResourceSet& set);
};

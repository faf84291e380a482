#pragma once

class ResourceSet;

// Other people's craft: the flying saucer (a chicken under its glass dome,
// its rim lights running around once per animation cycle; skins 0 to
// kSaucerFrames - 1 and a last skin that repeats the first, which the
// animations never show), and the slow old starship of a story scene, seen
// from above with its nose up, with lit windows where its crew stand (the
// captain at (-50, 45) from its centre, two crew members at (10, 40) and
// (80, -10), y up).
class CraftImages {
public:
    static constexpr const char* kFlyingSaucerPath = "gfx/flyingSaucer.tga";
    static constexpr const char* kStarshipPath = "gfx/enterprise.tga";
    static constexpr int kSaucerFrames = 8;

    static void add(ResourceSet& set);
};

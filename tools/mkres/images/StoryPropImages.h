#pragma once

class ResourceSet;

// Props of the story scenes:
// - introYolkStar: the villains' station, a yolk-yellow sphere (skin 0,
//   340 px), its roving eye dish (skin 1, white so that a tint can make it
//   glow) and, drawn over both, its state of construction (skins 2 to 5 for
//   stages 0 to 3: a shrinking open section with bare girders and a crane,
//   then the finished station's lights). The open section stays clear of the
//   places the scenes move the eye to.
// - spaceBurger: a floating burger sign whose two skins blink in turn;
// - introEgg: the egg that flies at the viewer;
// - redherring: the red herring that can replace the smallest food item.
class StoryPropImages {
public:
    static constexpr const char* kYolkStarPath = "gfx/yolkstar-intro.tga";
    static constexpr const char* kSpaceBurgerPath = "gfx/spaceburger.tga";
    static constexpr const char* kIntroEggPath = "gfx/introEgg.tga";
    static constexpr const char* kRedHerringPath = "gfx/redherring.tga";
    static constexpr int kYolkStarStages = 4;

    static void add(ResourceSet& set);
};

#pragma once

class ResourceSet;

// The signs that float in space in the story scenes. Some scenes draw the
// building-site sign mirrored, so it shows a picture and no writing:
// - underConstruction: a road-works diamond with a chicken digging;
// - roadSignFood: a road sign pointing right to food;
// - billboard: a poster of an earlier battle, the hero's ship among
//   chickens and flying feathers;
// - confusingSign: a signpost whose arrows point every way;
// - grandOpening: a festive banner with bunting and balloons.
class SignImages {
public:
    static constexpr const char* kUnderConstructionPath = "gfx/underconstruction.tga";
    static constexpr const char* kRoadSignFoodPath = "gfx/roadSignFood.tga";
    static constexpr const char* kBillboardPath = "gfx/billboard.tga";
    static constexpr const char* kConfusingSignPath = "gfx/confusingSign.tga";
    static constexpr const char* kGrandOpeningPath = "gfx/grandOpening.tga";

    static void add(ResourceSet& set);
};

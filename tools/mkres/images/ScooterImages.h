#pragma once

class ResourceSet;

// The scooter enemy: a chicken in a red scarf riding a red scooter, seen
// from above at a tilt. Its skins are the views for successive headings
// counter-clockwise from heading 0 (riding to the right). The game gives
// skin k the headings from k to k + 1 times 2 pi / (count + 1), and skin 0
// also the last such sector, the one just below heading 0; so skin 0 shows
// heading 0 and skin k the middle of its sector.
class ScooterImages {
public:
    static constexpr const char* kScooterPath = "gfx/scooter.tga";
    static constexpr int kViews = 16;

    static void add(ResourceSet& set);
};

#pragma once

class ContextOverlay;

// The overlays of story scenes that the campaign opens, by type: 1 the
// opening, 2 to 13 the scenes before star systems 1 to 12, 14 the ending.
// The scenes sit above the campaign, so the cutscenes folder installs the
// maker while the program starts (cutscenes/OverlayStack.cpp).
class StoryOverlays {
public:
    static constexpr int OPENING_TYPE = 1;
    static constexpr int ENDING_TYPE = 14;

    // A new overlay of the type, registered with the current role, its
    // type set on every peer and its hooks run; fatal without a maker.
    static ContextOverlay* create(int type);
    using Maker = ContextOverlay* (*)(int type);
    // Returns true, for use in a static initialiser.
    static bool installMaker(Maker maker);
};

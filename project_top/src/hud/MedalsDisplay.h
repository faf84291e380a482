#pragma once

#include <cstdint>

#include "core/UString.h"
#include "gfx/Renderable.h"

// One medal of the career medals screen: the medal's icon from the texture
// "medals", stacked up to three times when it was won several times, with the
// count beside it; it grows while the pointer rests on it and then shows the
// medal's name and description at the bottom of the view, right of the Back
// button. A medal never won
// shows one icon that darkens to a translucent silhouette.
//
// The display's own skin serves the pointer test and the size; only its
// children, the icon copies, are drawn, through the display's matrix.
class MedalsDisplay : public Renderable {
public:
    static constexpr int32_t MEDAL_COUNT = 13;
    static constexpr int32_t MAX_ICONS = 3;

    // A kind outside 0 to 12 is a programming fault.
    MedalsDisplay(int32_t medalIndex, float x, float y, float z, int32_t count);
    ~MedalsDisplay() override;

    // The icons, the silhouette's fade, the hover level and the scale.
    void tick(double t, double dt) override;
    // The icons, then the name and description at full hover, then the count.
    void draw() override;
    // The normal update, then the display's matrix passed to every icon.
    void updateVisuals() override;

    // The x the name and description are centred on: the middle of the bottom
    // strip right of the screen's Back button, so that long names stay clear
    // of it.
    static float captionCentreX();

    UString _medalName;
    UString _medalHint;
    int32_t _medalIndex;
    // 0 to 1; 1 at construction.
    double _highlight = 1.0;
    int32_t _count;

private:
    // Built once: the label drawn beside a medal won more than once.
    UString _countText;
};

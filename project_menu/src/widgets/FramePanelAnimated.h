#pragma once

#include <cstdint>
#include <memory>

#include "core/UString.h"
#include "gfx/Renderable.h"
#include "widgets/LabelPlate.h"

// A framed panel that starts collapsed to a 50-unit strip with its caption
// and a corner symbol that lights up under the pointer. A click on the strip
// expands it downward to its full height for good; only then does it tick and
// draw its children, the controls placed inside it.
class FramePanelAnimated : public Renderable {
public:
    // (x, y) is the centre of the expanded panel; the collapsed strip is its
    // top 50 units. variant picks the second button skin; a missing skin is
    // fatal.
    FramePanelAnimated(float x, float y, float z, const UString& caption, float width,
                       float expandedHeight, bool variant);
    ~FramePanelAnimated() override;

    // Expanded: the state machine and the children. Collapsed: the hover
    // glow and the click test only.
    void tick(double t, double dt) override;
    // The frame and the caption, then the children when expanded, else the
    // corner symbol; nothing at all while hidden.
    void draw() override;

    UString _caption;
    // Glow of the corner symbol, 0..1.
    double _hover = 0.0;
    // The pointer is over the strip this frame.
    uint8_t bHovered = 0;
    // Set once by a click, never cleared.
    uint8_t bExpanded = 0;
    float _expandedHeight;

private:
    void expand();
    void drawCornerSymbol();

    std::unique_ptr<LabelPlate> _captionPlate;
    std::unique_ptr<LabelPlate> _cornerPlate;
};

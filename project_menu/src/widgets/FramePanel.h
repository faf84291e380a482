#pragma once

#include <memory>

#include "core/UString.h"
#include "gfx/Renderable.h"
#include "widgets/LabelPlate.h"

class NineSliceFrame;

// A frame of the game's button artwork stretched to any size, with an
// optional caption near its top edge; the panel's position is the frame's
// centre. It draws no children: its users add their controls to the screen
// after the panel, so that they draw over it.
class FramePanel : public Renderable {
public:
    // variant picks the second button skin. A missing skin is fatal.
    FramePanel(float x, float y, float z, const UString& caption, float width, float height,
               bool variant);
    ~FramePanel() override;

    // The frame, then the caption in the global medium font; nothing at all
    // while hidden.
    void draw() override;

    // A frame of the button artwork sized width x height, owned by the caller.
    static NineSliceFrame* buildFrame(bool variant, float width, float height);
    // The caption centred on the line a offset below the top edge of the
    // drawable's frame, in the panels' dark red on the pale label; nothing
    // for an empty text.
    static void drawCaption(const Renderable& panel, LabelPlate& plate, const UString& caption,
                            float offset);

    // May be empty.
    UString _caption;

private:
    std::unique_ptr<LabelPlate> _captionPlate;
};

#include "widgets/Starfield.h"

#include <cmath>
#include <limits>

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/Context.h"
#include "gfx/DrawPrimitives.h"
#include "gfx/Skin.h"
#include "input/JexInput.h"
#include "input/KeyIndex.h"
#include "shell/EffectDetail.h"

namespace {

constexpr double kLargestFloat = std::numeric_limits<float>::max();

bool isFinite(const ViewRect& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
           std::isfinite(r.bottom);
}

}  // namespace

Starfield::Starfield(bool hyperspace) : _hyperspace(hyperspace) {
    const char* name = hyperspace ? "starfieldHyperspace:0" : "starfield:0";
    set(findResource<Skin>(name), nullptr, nullptr, nullptr);
}

Starfield::~Starfield() = default;

double Starfield::firstTileEdge(double edge, double tile) {
    const double offset = std::fmod(edge, tile);
    double first = edge - offset;
    if (offset < 0.0) first -= tile;
    if (edge < 0.0 && offset == 0.0) first -= tile;
    return first;
}

void Starfield::draw() {
    if (_hyperspace && !EffectDetail::isHigh()) return;
    if (color.a == 0) return;
    const Context* context = JEX ? JEX->_currentContext : nullptr;
    if (!context || !context->_camera || !skin) return;
    const ViewRect view = context->_camera->getVisibleRect(0.0f);
    if (!isFinite(view)) return;
    if (isScreenshotWithBlackSky()) {
        DrawPrimitives::drawFilledRect(view, kBlackWord);
        return;
    }
    drawTiles(view.left, view.top, view.right, view.bottom);
}

bool Starfield::isScreenshotWithBlackSky() const {
    const JexInput* input = JEX ? JEX->_input.get() : nullptr;
    return input && input->_keys[DIK_F9] && !input->_prevKeys[DIK_F9] && input->_keys[DIK_RSHIFT];
}

// Each tile's lower left corner sits on a grid point, whatever the skin's
// origin, so the tiles from the first grid point at or below the view's
// lower left corner cover the view. The grid is reckoned in double and the
// loops count tiles: however far the camera has travelled, each axis takes
// at most MAX_TILES_PER_AXIS steps, also where float positions can no longer
// tell one tile from the next.
void Starfield::drawTiles(double left, double top, double right, double bottom) {
    const double w = skin->width;
    const double h = skin->height;
    if (!(w > 0.0) || !(h > 0.0)) return;
    const double firstX = firstTileEdge(left, w);
    const double firstY = firstTileEdge(bottom, h);
    const double cornerX = skin->origin.x + w / 2;
    const double cornerY = skin->origin.y + h / 2;
    for (int row = 0; row < MAX_TILES_PER_AXIS; ++row) {
        const double y = firstY + row * h;
        if (!(y < top)) break;
        for (int column = 0; column < MAX_TILES_PER_AXIS; ++column) {
            const double x = firstX + column * w;
            if (!(x < right)) break;
            const double placeX = x + cornerX;
            const double placeY = y + cornerY;
            // At the very end of the float range a tile has no place.
            if (!(std::fabs(placeX) <= kLargestFloat && std::fabs(placeY) <= kLargestFloat))
                continue;
            position = Vec3(float(placeX), float(placeY), 0.0f);
            updateVisuals();
            Renderable::draw();
        }
    }
}

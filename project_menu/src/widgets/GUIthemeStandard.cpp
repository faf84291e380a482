#include "widgets/GUIthemeStandard.h"

#include "core/ErrorManager.h"
#include "shell/Global.h"
#include "widgets/GUIitem.h"

namespace {

// The texture of each style from 1 on.
const char* const kStyleTextures[] = {
    "gui-invisible",          "gui-standard-generic",      "gui-standard-thickframe",
    "gui-standard-thinframe", "gui-standard-groove",       "gui-standard-panel-bevelinner",
    "gui-standard-editbox",   "gui-standard-button",       "gui-standard-button-nogroove",
    "gui-standard-tab",       "gui-standard-tab-selected",
};
constexpr int kStyleCount = int(sizeof(kStyleTextures) / sizeof(kStyleTextures[0]));
constexpr int kThickFrame = 3;
constexpr int kFirstTab = 10;
// Margin of the items styled after the first thick frame.
constexpr int32_t kThickFrameMargin = 2;
// The tabs' borders: left, top, bottom, right.
constexpr int32_t kTabSide = 10;
constexpr int32_t kTabEdge = 5;

}  // namespace

GUIthemeStandard::GUIthemeStandard() {
    _captionMargin = 3;
    _frameMargin = 1;
    _borderLeft = _borderTop = _borderBottom = _borderRight = 5;
    _font = GLOBAL ? GLOBAL->_fontSmall : nullptr;
}

GUIthemeStandard::~GUIthemeStandard() = default;

void GUIthemeStandard::setStyle(GUIitem* item, int style) {
    if (style < 0 || style > kStyleCount) JEX_ERROR("Unhandled style");
    if (style == 0) return;
    if (style >= kFirstTab) {
        item->_borderLeft = item->_borderRight = kTabSide;
        item->_borderTop = item->_borderBottom = kTabEdge;
    }
    applyTexture(item, kStyleTextures[style - 1]);
    // The item that asked has copied the margin already and keeps it.
    if (style == kThickFrame) _frameMargin = kThickFrameMargin;
}

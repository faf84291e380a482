/*
 * Sets thin-border defaults and maps the framed styles to one of two textures.
 */
#include "widgets/GUIthemeMinimal.h"

#include "core/ErrorManager.h"
#include "shell/Global.h"

namespace {

constexpr int kLastStyle = 11;

}  // namespace

GUIthemeMinimal::GUIthemeMinimal() {
    _captionMargin = 1;
    _frameMargin = 0;
    _borderLeft = _borderTop = _borderBottom = _borderRight = 3;
    // Stays null without a global object; items copying it draw no caption.
    _font = GLOBAL ? GLOBAL->_fontTiny : nullptr;
}

GUIthemeMinimal::~GUIthemeMinimal() = default;

void GUIthemeMinimal::setStyle(GUIitem* item, int style) {
    if (style < 0 || style > kLastStyle) JEX_ERROR("Unhandled style");
    // Leaves a newly built item without frames.
    if (style == 0) return;
    applyTexture(item, style == 1 ? "gui-invisible" : "gui-minimal-generic");
}

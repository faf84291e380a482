#pragma once

class ResourceSet;

// The frames of the two menu themes, one texture per style, each with three
// skins in a column: 0 blocked, 1 normal, 2 focused. The themes draw them as
// nine-slice frames with 5-pixel borders (3 for the minimal theme, 10 at the
// tabs' sides), so every rim, bevel and corner stays inside those borders and
// the rest only changes from top to bottom, which stretches cleanly.
class GuiThemeFrames {
public:
    static constexpr const char* kInvisiblePath = "gfx/gui/gui-invisible.tga";
    static constexpr const char* kMinimalGenericPath = "gfx/gui/gui-minimal-generic.tga";
    static constexpr const char* kGenericPath = "gfx/gui/gui-standard-generic.tga";
    static constexpr const char* kThickFramePath = "gfx/gui/gui-standard-thickframe.tga";
    static constexpr const char* kThinFramePath = "gfx/gui/gui-standard-thinframe.tga";
    static constexpr const char* kGroovePath = "gfx/gui/gui-standard-groove.tga";
    static constexpr const char* kBevelInnerPath = "gfx/gui/gui-standard-panel-bevelinner.tga";
    static constexpr const char* kEditBoxPath = "gfx/gui/gui-standard-editbox.tga";
    static constexpr const char* kButtonPath = "gfx/gui/gui-standard-button.tga";
    static constexpr const char* kButtonNoGroovePath = "gfx/gui/gui-standard-button-nogroove.tga";
    static constexpr const char* kTabPath = "gfx/gui/gui-standard-tab.tga";
    static constexpr const char* kTabSelectedPath = "gfx/gui/gui-standard-tab-selected.tga";

    static void add(ResourceSet& set);
};

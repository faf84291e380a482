#pragma once

class ResourceSet;

// The small images of the menus and screens: the language flags (skins 0 to
// 4: English, French, German, Italian, Spanish), the auto-configuration
// notice, the network input marker, the map's crosshair, pushpins (skin 0
// the player's own, skin 1 a matched peer's) and route markers, the star
// map's route line (skin 0 the repeating dashes as wide as the image, skin 1
// its end piece) and the two debug outlines.
class SystemImages {
public:
    static constexpr const char* kLanguageFlagsPath = "gfx/system/languageflags.tga";
    static constexpr const char* kAutoConfigurePath = "gfx/system/autoconfigure.tga";
    static constexpr const char* kNetworkPredictorPath = "gfx/system/networkPredictor.tga";
    static constexpr const char* kCrosshairPath = "gfx/system/crosshair.tga";
    static constexpr const char* kPushpinPath = "gfx/system/pushpin.tga";
    static constexpr const char* kLadderPath = "gfx/gui/game/dashedline.tga";
    static constexpr const char* kMapMarkerPath = "gfx/gui/game/mapMarker.tga";
    static constexpr const char* kDebugCirclePath = "gfx/system/debugcircle.tga";
    static constexpr const char* kDebugGroupPath = "gfx/system/debuggroup.tga";
    static constexpr int kFlagCount = 5;

    static void add(ResourceSet& set);
};

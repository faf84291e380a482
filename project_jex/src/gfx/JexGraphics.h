#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/RuntimeClass.h"
#include "core/UString.h"

class MemoryImageFile;
class MemoryIniFile;
struct SDL_Surface;
struct SDL_VideoInfo;

// The engine's video service: reads the [JexGraphics] settings, opens the
// OpenGL window through SDL in the mode closest to the one asked for, and sets
// the one global render state every drawing relies on: a perspective view of
// fovWidth by fovHeight units at depth 0 with the origin at the centre and y
// up, alpha blending, an alpha test and textured drawing. OpenGL is used to
// draw only; matrices are computed in software elsewhere.
class JexGraphics {
public:
    static RuntimeClass classInfo;
    virtual RuntimeClass* getClass() const { return &classInfo; }

    // The [JexGraphics] keys, with their defaults.
    struct Settings {
        int fovWidth = 800;
        int fovHeight = 600;
        int screenWidth = 800;
        int screenHeight = 600;
        bool bFullScreen = true;
        bool bBilinearFilter = true;
        bool bUseReferenceDevice = false;
        bool bUseHardwareTL = true;
        bool bUseVSync = false;
        bool bEnableFontCache = true;
        bool bBrokenAlphaOp = false;
        bool bTFACTORSupport = false;
        bool bSimulate256x256TextureHW = true;
    };

    struct ScreenSize {
        int width;
        int height;
    };

    // What the platform answers when asked for its full-screen modes.
    enum ModeAnswer { MODES_NONE, MODES_ALL, MODES_LISTED };

    // Reads [JexGraphics] of the engine's configuration, sets the window's
    // icon and caption and opens the window.
    JexGraphics();
    // Writes the screen keys back into the configuration and leaves full screen.
    virtual ~JexGraphics();

    // Reads every [JexGraphics] key in order; a missing key is written with
    // its default first, so that the file holds every key after a run. A
    // logical screen (fovWidth, fovHeight) with a side that is not positive
    // reads as the default pair.
    static Settings readSettings(MemoryIniFile& config);
    // The keys that change while the program runs: screen size, full
    // screen, filtering and vertical sync.
    static void writeScreenSettings(MemoryIniFile& config, const Settings& settings);
    // The engine's graphics device; null without an engine or before it opens
    // one, as in headless runs.
    static JexGraphics* current();

    JexGraphics(const JexGraphics&) = delete;
    JexGraphics& operator=(const JexGraphics&) = delete;

    // The mode to use for a request: a full-screen request takes the largest
    // listed mode within the requested size (the narrowest listed mode when
    // none is), a window request the largest of the standard sizes that is
    // smaller than the desktop in both directions. Logs request and result.
    static void chooseMode(bool& fullScreen, int& width, int& height, ModeAnswer answer,
                           const std::vector<ScreenSize>& modes, int desktopWidth,
                           int desktopHeight);
    // chooseMode with the platform's current full-screen modes.
    void calcClosestMatchParameters(bool& fullScreen, int& width, int& height);

    // Sets the mode from bFullScreen, screenWidth and screenHeight (updating
    // them to the mode chosen) and the render state. A failure is fatal.
    bool restorePresentation(int unused = 1);
    // Applies new screen settings: at once when the size and state stay, else
    // through a restart of the presentation by the engine.
    void changePresentationParameters(int width, int height, bool fullScreen, bool bilinearFilter,
                                      bool vSync);
    void setGlobalRenderState();

    void getProjectionMatrix(float out[16]) const;
    void setProjectionMatrix(const float m[16]);
    void loadMatrix(const float m[16]);
    void loadIdentity();

    // Clears to the colour's red, green and blue (red in the low byte).
    void clear(uint32_t colour);
    void setBlending(bool on);
    // Wrap and filter of the texture bound now.
    void applyTextureFilter();
    void swapBuffers();

    // The frame buffer, top row first, owned by the caller.
    std::unique_ptr<MemoryImageFile> readPixels(bool* ok = nullptr);
    // Writes the frame buffer as the kind of image the path names (".jpg").
    void saveScreenshot(const UString& path);

    void dumpVideoInfo(const SDL_VideoInfo* info);
    void prepareErrorDisplay();

    float viewOffset[2] = {0.0f, 0.0f};
    bool bFullScreen = false;
    bool bBilinearFilter = false;
    bool bUseVSync = false;
    bool bEnableFontCache = false;
    bool bUseReferenceDevice = false;
    bool bUseHardwareTL = false;
    bool bSimulate256x256TextureHW = false;
    int32_t fovWidth = 0;
    int32_t fovHeight = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    int32_t bitsPerPixel = 0;
    float aspect = 0.0f;
    bool bBrokenAlphaOp = false;
    bool bTFACTORSupport = false;
    bool bTextShadows = false;
    SDL_Surface* surfaceHandle = nullptr;

private:
    void applySettings(const Settings& settings);
    Settings currentSettings() const;
    // The window icon, read from disk even while an archive is mounted.
    void setIcon();
    void start();
    void listFullScreenModes();
};

/*
 * Owns the game's SDL window and its OpenGL state. Construction copies the settings from the
 * configuration, then start() records the desktop size, opens the window and hooks into the fatal
 * report. A change of size or screen state goes through calcClosestMatchParameters, which turns a
 * wish into a usable mode, and restorePresentation, which opens that mode and sets the render
 * state again. The public members hold the settings in force, and the destructor writes the screen
 * part of them back to the configuration. The drawing helpers further down expect an open window
 * and the model-view matrix mode that setGlobalRenderState leaves current.
 */
#include "gfx/JexGraphics.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstring>
#include <vector>

#include "core/CrashFiles.h"
#include "core/ErrorManager.h"
#include "core/GameInfo.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "core/Matrix4.h"
#include "files/FileManager.h"
#include "files/FileSystem.h"
#include "files/MemoryFile.h"
#include "files/MemoryIniFile.h"
#include "gfx/MemoryImageFile.h"

JEX_REGISTER_CLASS_BY_NAME(JexGraphics, "JexGraphics", JexGraphics, Creation::NONE);

namespace {

const char kJexGraphicsSection[] = "JexGraphics";

// The window sizes a window request chooses from, smallest first.
const JexGraphics::ScreenSize kWindowSizes[] = {
    {320, 240}, {512, 384}, {640, 480}, {800, 600}, {1024, 768}};

// Does nothing until the engine has a logger. The text goes in as an argument of "%s", so a
// percent sign inside it is printed and not read as a format.
void logRaw(const UString& text) {
    if (JEX && JEX->_logger) JEX->_logger->log("%s", text.c_str());
}

const char* modeName(bool fullScreen) {
    return fullScreen ? "fullscreen" : "windowed";
}

const Uint32 kListFlags = SDL_FULLSCREEN | SDL_ANYFORMAT | SDL_OPENGL;

// SDL answers in three ways: a null list for no mode, the pointer value -1 for any size, or an
// array ended by a null pointer. The -1 has to be ruled out before the loop, which would otherwise
// dereference it. The sizes are copied because the array belongs to SDL; the vector stays empty
// for the other two answers.
JexGraphics::ModeAnswer listModes(std::vector<JexGraphics::ScreenSize>& modes) {
    modes.clear();
    SDL_Rect** list = SDL_ListModes(SDL_GetVideoInfo()->vfmt, kListFlags);
    if (!list) return JexGraphics::MODES_NONE;
    if (list == reinterpret_cast<SDL_Rect**>(-1)) return JexGraphics::MODES_ALL;
    for (int i = 0; list[i]; ++i) modes.push_back({list[i]->w, list[i]->h});
    return JexGraphics::MODES_LISTED;
}

// The largest listed mode within the request; the narrowest listed mode
// when none is within it.
bool chooseListedMode(int& width, int& height, const std::vector<JexGraphics::ScreenSize>& modes) {
    // An empty list leaves width and height as they were, and the false result lets chooseMode
    // fall back to a window.
    if (modes.empty()) return false;
    JexGraphics::ScreenSize best{0, 0};
    for (const JexGraphics::ScreenSize& mode : modes) {
        // A candidate must fit the request and may shrink neither side of the best so far. For a
        // request of 1000x700 and a list of 1024x768, 800x600, 640x480, the first is too large,
        // the second is taken and the third is narrower, so 800x600 wins. Of 1280x720 and
        // 1024x768, both within the request, the one listed first stays, since each is smaller
        // than the other on one side.
        if (mode.width <= width && mode.height <= height && mode.width >= best.width &&
            mode.height >= best.height) {
            best = mode;
        }
    }
    // A width still at 0 means that no mode fitted. The fallback compares widths only, and the
    // first of equally narrow modes is kept.
    if (best.width == 0) {
        best = modes[0];
        for (const JexGraphics::ScreenSize& mode : modes) {
            if (mode.width < best.width) best = mode;
        }
    }
    width = best.width;
    height = best.height;
    return true;
}

// The width alone picks the starting size; from there down the first size
// smaller than the desktop in both directions wins.
void chooseWindowSize(int& width, int& height, int desktopWidth, int desktopHeight) {
    // Index into kWindowSizes, so these thresholds and the table must change together. A width of
    // 700 starts at 2, which is 640x480; the requested height plays no part.
    int start = 4;
    if (width < 512)
        start = 0;
    else if (width < 640)
        start = 1;
    else if (width < 800)
        start = 2;
    else if (width < 1024)
        start = 3;
    JexGraphics::ScreenSize chosen = kWindowSizes[0];
    // On a 1024x768 desktop a request of 1024 starts at 4, fails because 1024 is not below 1024,
    // and settles on 800x600 at 3. The loop stops before index 0: 320x240 is the answer when
    // nothing else fits, without a comparison with the desktop.
    for (int i = start; i >= 1; --i) {
        if (kWindowSizes[i].width < desktopWidth && kWindowSizes[i].height < desktopHeight) {
            chosen = kWindowSizes[i];
            break;
        }
    }
    width = chosen.width;
    height = chosen.height;
}

// The fatal report's screen step: the crash screenshot, then out of full
// screen so that the report can be read.
void restoreScreenForReport() {
    JexGraphics* graphics = JexGraphics::current();
    if (!graphics) return;
    // The picture must be read before the mode changes, as a new video mode does not keep what the
    // old one showed.
    graphics->saveScreenshot(getCrashScreenshotPath());
    if (graphics->bFullScreen) {
        // restorePresentation takes the wanted state from the member, so the flag is cleared
        // first.
        graphics->bFullScreen = false;
        graphics->restorePresentation(1);
    }
    graphics->prepareErrorDisplay();
}

}  // namespace

// Null as long as the engine object or its graphics do not exist; callers have to check.
JexGraphics* JexGraphics::current() {
    return JEX ? JEX->_graphics.get() : nullptr;
}

JexGraphics::JexGraphics() {
    logComponent("JexGraphics", "Starting...");
    JEX_ASSERT_TEXT(JEX && JEX->_config && JEX->_fileManager,
                    "Graphics start after the configuration and the file manager.");
    // The settings come first because start() opens the window from the members they fill. The
    // icon is also set before start(), since SDL wants it before the first SDL_SetVideoMode.
    applySettings(readSettings(*JEX->_config));
    setIcon();
    SDL_WM_SetCaption(GAME_NAME, GAME_NAME);
    start();
}

JexGraphics::~JexGraphics() {
    // Unhooked before anything else, so that a fatal report during the teardown no longer runs the
    // screen step on this object.
    ErrorManager::setDisplayHook(nullptr);
    // Written before full screen is left: the lines below clear bFullScreen and may choose another
    // size, and neither should replace the player's settings.
    if (JEX && JEX->_config) writeScreenSettings(*JEX->_config, currentSettings());
    if (bFullScreen) {
        bFullScreen = false;
        restorePresentation(1);
    }
}

// A key the configuration lacks takes the value of a default-constructed Settings. The screen size
// is not checked here, because chooseMode later fits it to what the display offers.
JexGraphics::Settings JexGraphics::readSettings(MemoryIniFile& config) {
    const Settings defaults;
    Settings s;
    s.fovWidth = config.getInt(kJexGraphicsSection, "fovWidth", defaults.fovWidth);
    s.fovHeight = config.getInt(kJexGraphicsSection, "fovHeight", defaults.fovHeight);
    // The logical screen is one size for every reader (the view, the
    // pointer, the fonts, the game's layout, which every peer computes
    // alike): a side that is not positive gives the default pair.
    if (s.fovWidth <= 0 || s.fovHeight <= 0) {
        logComponent("JexGraphics",
                     formatString("fovWidth x fovHeight %d x %d is not a size: %d x %d is used.",
                                  s.fovWidth, s.fovHeight, defaults.fovWidth, defaults.fovHeight));
        s.fovWidth = defaults.fovWidth;
        s.fovHeight = defaults.fovHeight;
    }
    s.screenWidth = config.getInt(kJexGraphicsSection, "screenWidth", defaults.screenWidth);
    s.screenHeight = config.getInt(kJexGraphicsSection, "screenHeight", defaults.screenHeight);
    s.bFullScreen = config.getBool(kJexGraphicsSection, "bFullScreen", defaults.bFullScreen);
    s.bBilinearFilter =
        config.getBool(kJexGraphicsSection, "bBilinearFilter", defaults.bBilinearFilter);
    s.bUseReferenceDevice =
        config.getBool(kJexGraphicsSection, "bUseReferenceDevice", defaults.bUseReferenceDevice);
    s.bUseHardwareTL =
        config.getBool(kJexGraphicsSection, "bUseHardwareTL", defaults.bUseHardwareTL);
    s.bUseVSync = config.getBool(kJexGraphicsSection, "bUseVSync", defaults.bUseVSync);
    s.bEnableFontCache =
        config.getBool(kJexGraphicsSection, "bEnableFontCache", defaults.bEnableFontCache);
    s.bBrokenAlphaOp =
        config.getBool(kJexGraphicsSection, "bBrokenAlphaOp", defaults.bBrokenAlphaOp);
    s.bTFACTORSupport =
        config.getBool(kJexGraphicsSection, "bTFACTORSupport", defaults.bTFACTORSupport);
    s.bSimulate256x256TextureHW = config.getBool(kJexGraphicsSection, "bSimulate256x256TextureHW",
                                                 defaults.bSimulate256x256TextureHW);
    return s;
}

// Stores just the five values a player's screen choice consists of. The logical size and the
// device switches are read from the configuration but not written back.
void JexGraphics::writeScreenSettings(MemoryIniFile& config, const Settings& settings) {
    config.setInt(kJexGraphicsSection, "screenWidth", settings.screenWidth);
    config.setInt(kJexGraphicsSection, "screenHeight", settings.screenHeight);
    config.setBool(kJexGraphicsSection, "bFullScreen", settings.bFullScreen);
    config.setBool(kJexGraphicsSection, "bBilinearFilter", settings.bBilinearFilter);
    config.setBool(kJexGraphicsSection, "bUseVSync", settings.bUseVSync);
}

// The screen size and state are those restorePresentation settled on, which may differ from the
// ones that were requested.
JexGraphics::Settings JexGraphics::currentSettings() const {
    Settings s;
    s.fovWidth = fovWidth;
    s.fovHeight = fovHeight;
    s.screenWidth = screenWidth;
    s.screenHeight = screenHeight;
    s.bFullScreen = bFullScreen;
    s.bBilinearFilter = bBilinearFilter;
    s.bUseReferenceDevice = bUseReferenceDevice;
    s.bUseHardwareTL = bUseHardwareTL;
    s.bUseVSync = bUseVSync;
    s.bEnableFontCache = bEnableFontCache;
    s.bBrokenAlphaOp = bBrokenAlphaOp;
    s.bTFACTORSupport = bTFACTORSupport;
    s.bSimulate256x256TextureHW = bSimulate256x256TextureHW;
    return s;
}

void JexGraphics::setIcon() {
    FileManager* files = JEX->_fileManager.get();
    // The flag is shared by every user of the file manager, so it is raised for this one read and
    // lowered straight after it.
    files->bForceDisk = true;
    const MemoryFile icon("./" GAME_NAME ".icon");
    files->bForceDisk = false;
    // The stream reads the file's bytes in place, so icon has to outlive it. The 0 passed to
    // SDL_LoadBMP_RW leaves the stream open, which is why it is freed separately at the end.
    SDL_RWops* stream = SDL_RWFromMem(const_cast<uint8_t*>(icon.data()), icon.size());
    SDL_Surface* image = SDL_LoadBMP_RW(stream, 0);
    // Without a readable bitmap the window keeps its default icon; SDL_FreeSurface accepts the
    // null pointer.
    if (image) SDL_WM_SetIcon(image, nullptr);
    SDL_FreeSurface(image);
    SDL_FreeRW(stream);
}

void JexGraphics::applySettings(const Settings& settings) {
    fovWidth = settings.fovWidth;
    fovHeight = settings.fovHeight;
    screenWidth = settings.screenWidth;
    screenHeight = settings.screenHeight;
    bFullScreen = settings.bFullScreen;
    bBilinearFilter = settings.bBilinearFilter;
    bUseReferenceDevice = settings.bUseReferenceDevice;
    bUseHardwareTL = settings.bUseHardwareTL;
    bUseVSync = settings.bUseVSync;
    bEnableFontCache = settings.bEnableFontCache;
    bBrokenAlphaOp = settings.bBrokenAlphaOp;
    bTFACTORSupport = settings.bTFACTORSupport;
    bSimulate256x256TextureHW = settings.bSimulate256x256TextureHW;
    // Height over width, 0.75 for 640x480. It has to follow any change of the logical size, as the
    // projection is built from it; readSettings guarantees a divisor above zero.
    aspect = float(fovHeight) / float(fovWidth);
}

void JexGraphics::start() {
    logComponent("JexGraphics", "Desktop SDL_GetVideoInfo():");
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    // Read before the first video mode is set, because afterwards SDL reports the size of the
    // game's own surface here. chooseWindowSize compares against these values for the rest of the
    // run.
    desktopWidth = info->current_w;
    desktopHeight = info->current_h;
    dumpVideoInfo(info);
    // May clear bFullScreen, so it runs before the window is opened.
    listFullScreenModes();
    // SDL applies the attribute when it creates the context; set after restorePresentation it
    // would have no effect on this window.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    restorePresentation(1);
    logComponent("JexGraphics", "Created SDL_GetVideoInfo():");
    dumpVideoInfo(SDL_GetVideoInfo());
    const GLenum names[] = {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_EXTENSIONS};
    const char* labels[] = {"GL_VENDOR", "GL_RENDERER", "GL_VERSION", "GL_EXTENSIONS"};
    for (int i = 0; i < 4; ++i) {
        // Needs the context that restorePresentation has just created. glGetString can return
        // null, which is logged as an empty text.
        const GLubyte* text = glGetString(names[i]);
        logComponent("JexGraphics", formatString("OpenGL %s: %s", labels[i],
                                                 text ? reinterpret_cast<const char*>(text) : ""));
    }
    // Installed last, once there is a window and a context for the report's screenshot to read.
    ErrorManager::setDisplayHook(restoreScreenForReport);
    logComponent("JexGraphics", "Started.");
}

void JexGraphics::listFullScreenModes() {
    logComponent("JexGraphics", "Available fullscreen resolutions:");
    std::vector<ScreenSize> modes;
    switch (listModes(modes)) {
        case MODES_ALL:
            logComponent("JexGraphics", "\tAll resolutions are supported.");
            break;
        case MODES_NONE:
            logComponent("JexGraphics",
                         "\tNo resolutions are supported, reverting to windowed mode.");
            bFullScreen = false;
            break;
        case MODES_LISTED:
            for (const ScreenSize& mode : modes) {
                logComponent("JexGraphics",
                             formatString("\tFound: %dx%d", mode.width, mode.height));
            }
            break;
    }
}

// Turns the request into a mode in place, from its arguments alone: the caller supplies SDL's
// answer and the desktop size. On return fullScreen may have become false, and width and height
// hold the mode to open.
void JexGraphics::chooseMode(bool& fullScreen, int& width, int& height, ModeAnswer answer,
                             const std::vector<ScreenSize>& modes, int desktopWidth,
                             int desktopHeight) {
    logComponent("calcClosestMatchParameters",
                 formatString("Requested mode %dx%d, %s.", width, height, modeName(fullScreen)));
    if (fullScreen) {
        if (answer == MODES_ALL) {
            // Every size is offered, so the request itself is a mode.
            logComponent("calcClosestMatchParameters", "All resolutions are supported?!");
        } else if (answer == MODES_NONE || !chooseListedMode(width, height, modes)) {
            // An empty list offers no mode either.
            logComponent("calcClosestMatchParameters",
                         "No fullscreen modes found, reverting to windowed mode.");
            fullScreen = false;
            // Wider than every threshold in chooseWindowSize, so the search starts at the largest
            // window. On a 1920x1080 desktop the fallback is therefore 1024x768, whatever size was
            // asked for.
            width = 99999;
        }
    }
    if (!fullScreen) chooseWindowSize(width, height, desktopWidth, desktopHeight);
    logComponent("calcClosestMatchParameters",
                 formatString("Best mode found %dx%d, %s.", width, height, modeName(fullScreen)));
}

void JexGraphics::calcClosestMatchParameters(bool& fullScreen, int& width, int& height) {
    std::vector<ScreenSize> modes;
    // A window needs no mode list; MODES_NONE merely fills the argument, which chooseMode looks at
    // for full screen only.
    ModeAnswer answer = fullScreen ? listModes(modes) : MODES_NONE;
    chooseMode(fullScreen, width, height, answer, modes, desktopWidth, desktopHeight);
}

// Opens the window from bFullScreen, screenWidth and screenHeight, and overwrites these with the
// mode actually chosen. The argument is ignored, and a failure to set the mode ends in the
// assertion and not in a false result.
bool JexGraphics::restorePresentation(int) {
    calcClosestMatchParameters(bFullScreen, screenWidth, screenHeight);
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    Uint32 flags = SDL_ANYFORMAT | SDL_OPENGL;
    if (bFullScreen) flags |= SDL_FULLSCREEN;
    if (info->hw_available) flags |= SDL_HWSURFACE;
    // A window keeps the display's current depth, while full screen asks for 32 bits.
    const int depth = bFullScreen ? 32 : info->vfmt->BitsPerPixel;
    surfaceHandle = SDL_SetVideoMode(screenWidth, screenHeight, depth, flags);
    JEX_ASSERT_TEXT(surfaceHandle != NULL, SDL_GetError());
    // Asked again, since the new mode can have another pixel format than the one before it.
    bitsPerPixel = SDL_GetVideoInfo()->vfmt->BitsPerPixel;
    // The state belongs to the OpenGL context, so it is set anew after every mode change.
    setGlobalRenderState();
    return true;
}

void JexGraphics::changePresentationParameters(int width, int height, bool fullScreen,
                                               bool bilinearFilter, bool vSync) {
    bBilinearFilter = bilinearFilter;
    bUseVSync = vSync;
    // Fits the request first, so the comparison below is between real modes. A full-screen wish
    // that no mode can meet becomes a window here, and may turn out to be what is already open.
    calcClosestMatchParameters(fullScreen, width, height);
    if (width == screenWidth && height == screenHeight) {
        const bool bSameState = fullScreen == bFullScreen;
        bFullScreen = fullScreen;
        // With size and state unchanged the window stays, and setting the render state again is
        // enough to apply the filter. The same size with another screen state still goes on to the
        // restart.
        if (bSameState) {
            setGlobalRenderState();
            return;
        }
    }
    screenWidth = width;
    screenHeight = height;
    bFullScreen = fullScreen;
    logComponent("changePresentationParameters", "Restarting to apply configuration.");
    // The new mode is not opened here: the members already hold it, and the flag asks the engine
    // for the restart.
    if (JEX) JEX->bRestartPresentation = true;
}

void JexGraphics::setGlobalRenderState() {
    // Rows of uploaded pixels are read without padding; OpenGL's default would expect each to
    // start at a multiple of 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glViewport(0, 0, screenWidth, screenHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Left and right are swapped: the mirror undoes the one of looking along
    // +z, so that x runs to the right and y upwards.
    glFrustum(1.0, -1.0, -aspect, aspect, 1.0, 999999.0);
    // The distance makes one unit at z = 0 one logical pixel. With 640x480 the eye is at z = -320,
    // where the frustum, 1 wide to each side at distance 1, reaches 320 to each side, and 320 *
    // 0.75 = 240 up and down.
    lookAt(Vec3(0.0f, 0.0f, -float(fovWidth / 2)), Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setBlending(true);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    applyTextureFilter();
    // Reports an error left over from earlier calls too, since OpenGL keeps it until it is asked.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) JEX_ASSERT_TEXT(0, ErrorManager::glErrorName(error));
}

void JexGraphics::getProjectionMatrix(float out[16]) const {
    glGetFloatv(GL_PROJECTION_MATRIX, out);
}

// Returns to the model-view mode, because loadMatrix and loadIdentity act on whichever matrix is
// current.
void JexGraphics::setProjectionMatrix(const float m[16]) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
}

void JexGraphics::loadMatrix(const float m[16]) {
    glLoadMatrixf(m);
}

void JexGraphics::loadIdentity() {
    glLoadIdentity();
}

// Red is in the lowest byte, then green and blue; the top byte is ignored and alpha is cleared to
// 0. 0x00FF8000 gives red 0, green 128 / 255 = 0.502 and blue 1.
void JexGraphics::clear(uint32_t colour) {
    glClearColor(float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                 float((colour >> 16) & 0xFF) / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void JexGraphics::setBlending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        // Drops fully transparent pixels before they are blended. Switching off disables both
        // tests but leaves the functions set here in place.
        glAlphaFunc(GL_GREATER, 0.0f);
    } else {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
    }
}

// Acts on the texture bound at the time of the call, as OpenGL keeps these parameters per texture.
void JexGraphics::applyTextureFilter() {
    const GLint filter = bBilinearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

void JexGraphics::swapBuffers() {
    glFlush();
    SDL_GL_SwapBuffers();
}

// Always returns an image of the screen's size. On an OpenGL error its content is not usable and
// *ok stays false, so a caller that cares must pass ok.
std::unique_ptr<MemoryImageFile> JexGraphics::readPixels(bool* ok) {
    if (ok) *ok = false;
    auto image = std::make_unique<MemoryImageFile>(screenWidth, screenHeight);
    glReadPixels(0, 0, screenWidth, screenHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->pImageData.get());
    if (glGetError() != GL_NO_ERROR) return image;
    // OpenGL reads the bottom row first.
    std::vector<uint32_t> row(static_cast<size_t>(screenWidth));
    const size_t rowBytes = size_t(screenWidth) * 4;
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and rows 1 and 3 change
    // places, and the middle row 2 stays.
    for (int32_t i = 0; i < screenHeight / 2; ++i) {
        uint32_t* upper = image->pImageData.get() + size_t(i) * size_t(screenWidth);
        uint32_t* lower =
            image->pImageData.get() + size_t(screenHeight - 1 - i) * size_t(screenWidth);
        memcpy(row.data(), upper, rowBytes);
        memcpy(upper, lower, rowBytes);
        memcpy(lower, row.data(), rowBytes);
    }
    if (ok) *ok = true;
    return image;
}

// The extension picks the format, looked for anywhere in the path in the order .tga, .bmp, .jpg. A
// path with none of them writes nothing.
void JexGraphics::saveScreenshot(const UString& path) {
    const std::unique_ptr<MemoryImageFile> image = readPixels(nullptr);
    if (path.find(".tga") != UString::npos) {
        image->saveTGA(path);
    } else if (path.find(".bmp") != UString::npos) {
        image->saveBMP(path);
    } else if (path.find(".jpg") != UString::npos) {
        int error = 0;
        if (!image->saveJPG(path, 60, &error))
            reportFileProblem("write the screenshot", path, error);
    }
}

void JexGraphics::dumpVideoInfo(const SDL_VideoInfo* info) {
    struct Field {
        const char* label;
        unsigned value;
        bool bHex;
    };
    const SDL_PixelFormat* f = info->vfmt;
    // The values are widened to unsigned so that one table can hold bit fields, bytes and masks;
    // of the palette pointer only the low bits are kept, enough to tell null from set in a log on
    // common systems.
    const Field fields[] = {
        {"info->hw_available", info->hw_available, false},
        {"info->wm_available", info->wm_available, false},
        {"info->blit_hw", info->blit_hw, false},
        {"info->blit_hw_CC", info->blit_hw_CC, false},
        {"info->blit_hw_A", info->blit_hw_A, false},
        {"info->blit_sw", info->blit_sw, false},
        {"info->blit_sw_CC", info->blit_sw_CC, false},
        {"info->blit_sw_A", info->blit_sw_A, false},
        {"info->blit_fill", info->blit_fill, false},
        {"info->video_mem", info->video_mem, false},
        {"info->vfmt->palette", unsigned(uintptr_t(f->palette)), true},
        {"info->vfmt->BitsPerPixel", f->BitsPerPixel, false},
        {"info->vfmt->BytesPerPixel", f->BytesPerPixel, false},
        {"info->vfmt->Rloss", f->Rloss, false},
        {"info->vfmt->Gloss", f->Gloss, false},
        {"info->vfmt->Bloss", f->Bloss, false},
        {"info->vfmt->Aloss", f->Aloss, false},
        {"info->vfmt->Rshift", f->Rshift, false},
        {"info->vfmt->Gshift", f->Gshift, false},
        {"info->vfmt->Bshift", f->Bshift, false},
        {"info->vfmt->Ashift", f->Ashift, false},
        {"info->vfmt->Rmask", f->Rmask, true},
        {"info->vfmt->Gmask", f->Gmask, true},
        {"info->vfmt->Bmask", f->Bmask, true},
        {"info->vfmt->Amask", f->Amask, true},
        {"info->vfmt->colorkey", f->colorkey, true},
        {"info->vfmt->alpha", f->alpha, false},
        {"info->current_w", unsigned(info->current_w), false},
        {"info->current_h", unsigned(info->current_h), false},
    };
    for (const Field& field : fields) {
        if (field.bHex) {
            logRaw(formatString("\t%s: 0x%x", field.label, field.value));
        } else {
            logRaw(formatString("\t%s: %d", field.label, int(field.value)));
        }
    }
}

// The last step of the fatal report's screen handling, called once full screen has been left;
// nothing further is done here.
void JexGraphics::prepareErrorDisplay() {}

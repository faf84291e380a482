#pragma once

#include <cstdint>
#include <memory>

#include "core/UColor.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "shell/HighScoreFile.h"
#include "shell/ProfileData.h"

class Context;
class ContextBackdrop;
class ContextManager;
class ContextNetManager;
class ContextSnow;
class FontQuad;
class GUIthemeMinimal;
class GUIthemeStandard;
class JexBase;
class Texture;

// The application object of the menu layer, built on the first frame right
// after the engine and deleted first at shutdown. It owns the settings and
// high-score record, the profiles, the screen stack and the resource holder
// (whose children are every texture, sound, music stream and font loaded at
// start-up, the five fonts among them), and it runs the two halves of
// start-up that stand before and after the loading screen.
class Global {
public:
    // The settings file, then the profile file; every pointer null.
    Global();
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;
    // The furniture goes first (the factory that made it deletes it), then
    // the members in reverse order of declaration: the screen stack and the
    // resources, then the profiles and last the settings, each saving its
    // file.
    virtual ~Global();

    // Sorts the class registry, mounts the resource archive, registers the
    // progress bar and the pointer, builds the screen stack and pushes the
    // loading screen.
    void initPreLoader();
    // Run by the loading screen's last step: the menu themes, the backdrop
    // and the snowfall, then the main menu and the start-up screens above it.
    void initPostLoader();

    // What start-up builds from the layers above the shell. The menu's
    // screens layer supplies all but the main menu (MenuGlobal), the game
    // supplies the main menu.
    //
    // The menu themes, the backdrop and the snowfall; the main menu's
    // screens borrow them.
    virtual void createFurniture() = 0;
    // Puts the main menu on the screen stack.
    virtual void createMainMenu() = 0;
    // Pushes the screens that show before the main menu.
    virtual void createStartupScreens() = 0;
    // The picker the loading screen waits beneath while no language is set.
    virtual Context* createLanguagePicker() = 0;
    // The box that asks before Escape closes a screen: Yes writes 0 into
    // *result, No writes 1.
    virtual Context* createConfirmation(int32_t* result) = 0;
    // Applies the settings record to the engine: frame period, audio
    // frequency, volumes, video mode, text shadows, pointer speed.
    void applySettings();
    // The frame timer's period in seconds for a maximum-frames-per-second
    // setting, kept within the range the options offer.
    static double framePeriod(int32_t maxFps);
    // Returns only when the font has a glyph for every symbol of every text
    // of the four verified languages; otherwise a fatal error names the first
    // missing one.
    void verifyFontCompleteness(FontQuad* font);

    // Makes the object the last child of the resource holder and enters it
    // under its name.
    void registerTexture(const UString& name, JexBase* resource);
    // registerTexture, and every skin i under "name:i"; the number of skins.
    int32_t registerAnimatedTexture(const UString& name, Texture* texture);

    // b - a reduced to the shortest turn, in [-pi, pi] (radians). An exact
    // half turn gives -pi when b > a and +pi when b < a.
    static float angleDifference(float a, float b);
    // The vector from p, which lies inside the rectangle, to the point where
    // the ray from p at angle t leaves it; y grows upwards (top > bottom).
    static Vec3 rayToRectEdge(const Vec3& p, float t, float left, float top, float right,
                              float bottom);
    // Longitude and latitude of a unit direction; (0, 0, -1) is 0, 0.
    static void vectorToLatLong(const Vec3& v, float& longitude, float& latitude);
    // The unit direction of a longitude and latitude; the inverse of
    // vectorToLatLong.
    static Vec3 latLongToVector(float longitude, float latitude);
    // An opaque colour from the cosmetic draws: one or two channels at 255,
    // the others at 0, 32, 64, 96 or 128; never white, never all dark.
    static UColor randomColor();
    // 32 calls of the process-wide rand, one bit each, the first giving the
    // highest bit: installation and profile ids.
    static uint32_t randomBits();
    // The decimal text with the current language's thousands separator
    // between groups of three digits.
    static UString formatThousands(int32_t number);
    // The current language's thousands separator; "," before a language is
    // chosen or without one.
    static UString thousandsSeparator();

    // A member declared later is destroyed first, so the owned members below
    // are declared in reverse order of their deletion at shutdown.
    // Loaded at construction, saved at destruction: the profiles first, the
    // settings last.
    HighScoreFile _settings;
    ProfileData _profiles;
    // Every resource loaded at start-up is a child of this holder.
    std::unique_ptr<JexBase> _resources;
    // Borrowed: the fonts are children of the resource holder.
    FontQuad* _fontTiny = nullptr;
    FontQuad* _fontSmall = nullptr;
    FontQuad* _fontSmallOutline = nullptr;
    FontQuad* _fontMedium = nullptr;
    FontQuad* _fontLarge = nullptr;
    std::unique_ptr<ContextManager> _contextManager;
    // Made and owned by the factory that builds them (MenuGlobal), whose
    // layer knows their classes, and never pushed: menu screens borrow the
    // backdrop, the main menu the snowfall.
    ContextBackdrop* _backdrop = nullptr;
    ContextSnow* _snow = nullptr;
    GUIthemeStandard* _themeStandard = nullptr;
    GUIthemeMinimal* _themeMinimal = nullptr;
    // The session screen while one runs; it names itself here and clears the
    // pointer when it goes. The screen stack deletes it when it finishes; at
    // shutdown, where the stack only detaches its screens, the game's global
    // object deletes the one still running, before any member here goes.
    ContextNetManager* _netManager = nullptr;
    // The page a menu link opened in a browser; the program ends after that
    // frame while the browser runs on.
    UString _pendingWebAddress;
};

// The resource archive that the pre-loader mounts: "./" + product id + ".dat".
UString getDataArchivePath();

// The process-wide application object; null before the first frame and
// after the exit sequence.
extern Global* GLOBAL;

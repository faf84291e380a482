#pragma once

#include <cstdint>

#include "core/UColor.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "shell/HighScoreFile.h"
#include "shell/ProfileData.h"

class ContextManager;
class FontQuad;
class JexBase;

// The application object, built right after the engine and deleted right
// before it. It owns the screen stack, which every engine frame runs, and
// the web address that a menu link chose to open once the program has ended.
//
// This is the smallest form the start-up needs: its pre-loader builds a
// screen stack holding one blank screen.
class Global {
public:
    Global();
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;
    virtual ~Global();

    // Builds the screen stack; every later frame uses it as its root context.
    void initPreLoader();
    // Puts the main menu on the screen stack.
    virtual void createMainMenu() = 0;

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
    // An opaque colour from the process-wide rand: one or two channels at 255,
    // the others at 0, 32, 64, 96 or 128; never white, never all dark.
    static UColor randomColor();
    // 32 calls of the process-wide rand, one bit each, the first giving the
    // highest bit: installation and profile ids.
    static uint32_t randomBits();
    // The decimal text with the current language's thousands separator
    // between groups of three digits.
    static UString formatThousands(int32_t number);

    // Loaded at construction, saved at destruction: the profiles first, the
    // settings last.
    HighScoreFile _settings;
    ProfileData _profiles;
    // Borrowed: the fonts are children of the resource holder.
    FontQuad* _fontTiny = nullptr;
    FontQuad* _fontSmall = nullptr;
    FontQuad* _fontSmallOutline = nullptr;
    FontQuad* _fontMedium = nullptr;
    FontQuad* _fontLarge = nullptr;
    ContextManager* _contextManager = nullptr;
    // Every resource loaded at start-up is a child of this holder.
    JexBase* _resources = nullptr;
    // The page a menu link chose; opened once the program has ended.
    UString _pendingWebAddress;
};

// The process-wide application object; null before the first frame and
// after the exit sequence.
extern Global* GLOBAL;

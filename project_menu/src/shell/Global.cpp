/*
 * Holds the application object's start-up, settings and shared helpers. initPreLoader prepares
 * just enough to show the Loader: the class index, the resource owner, the archive, two textures
 * and the screen stack; initPostLoader then builds the furniture, the menu and the start-up
 * screens. applySettings copies the stored settings into whichever engine parts exist. The rest
 * are helpers for registering resources, checking fonts, angles, random values and number
 * formatting.
 */
#include "shell/Global.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/JexAudio.h"
#include "core/Console.h"
#include "core/CosmeticRandom.h"
#include "core/ErrorManager.h"
#include "core/GameInfo.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "core/MathConstants.h"
#include "core/RuntimeClassManager.h"
#include "core/TimeKeeper.h"
#include "files/FileManager.h"
#include "files/ResourceManager.h"
#include "gfx/FontQuad.h"
#include "gfx/JexGraphics.h"
#include "gfx/Texture.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "shell/ContextManager.h"
#include "shell/Loader.h"

Global* GLOBAL = nullptr;

namespace {

// Angles far beyond any turn would never change by a step of 2pi, and an
// infinite one never ends; both are first brought near the range. Ordinary
// angles keep the step-by-step rounding.
float nearRange(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    // fmod keeps the sign and leaves less than one turn, so the callers' loops need a step at
    // most; without it, subtracting 2pi from a huge float could change nothing and loop forever.
    if (std::fabs(angle) > 1000.0f * kTwoPi) return std::fmod(angle, kTwoPi);
    return angle;
}

// Into [0, 2pi), one float step at a time.
float wrapPositive(float angle) {
    angle = nearRange(angle);
    while (angle < 0.0f) angle += kTwoPi;
    while (angle >= kTwoPi) angle -= kTwoPi;
    return angle;
}

// The current language's separator; "," while no language is chosen yet.
// The four languages whose texts every font must be able to draw.
constexpr int32_t kVerifiedLanguages = 4;

struct VideoMode {
    int width;
    int height;
};
// Indexed by the videoMode setting. A new row also needs a higher upper limit in applySettings,
// which clamps to 3.
const VideoMode kVideoModes[] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}};
const int32_t kAudioFrequencies[] = {11025, 22050, 44100};

// The option screens keep these fields in range; a value from elsewhere is
// clamped rather than used as an index or a divisor.
int32_t clampField(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

}  // namespace

// The path is relative to the working directory. The code-page archives use it too, with a suffix.
UString getDataArchivePath() {
    return UString("./") + GAME_NAME + ".dat";
}

Global::Global() = default;

Global::~Global() = default;

void Global::initPreLoader() {
    RuntimeClassManager* classes = RuntimeClassManager::getInstance();
    classes->buildIndex();
    JEX_ASSERT(!classes->bBadClasses);
    if (!JEX->bDebugLocked && JEX->_console) {
        for (const RuntimeClass* runtimeClass : classes->classArray)
            JEX->_console->print("%d (%08x): %s", runtimeClass->index, runtimeClass->hash,
                                 runtimeClass->name.c_str());
    }
    // Must exist before the first registerTexture, which hangs each resource below it.
    _resources = std::make_unique<JexBase>();
    JEX->_fileManager->useWad(getDataArchivePath());
    registerAnimatedTexture("gui-game-progressBar",
                            new Texture("xmas-edition/gfx/gui/game/progressbar.tga", 2));
    registerAnimatedTexture("mousePointer", new Texture("gfx/gui/game/mousepointer.tga", 0));
    _contextManager = std::make_unique<ContextManager>();
    _contextManager->pushContext(new Loader());
}

void Global::initPostLoader() {
    createFurniture();
    createMainMenu();
    createStartupScreens();
    logComponent("initPostLoader", formatString("Global initialization complete at t=%.3lf sec.",
                                                JEX->_timeKeeper->now()));
}

double Global::framePeriod(int32_t maxFps) {
    // The clamp also bounds the divisor; a limit of 60 gives about 0.0167 seconds a frame.
    return 1.0 / clampField(maxFps, HighScoreRecord::MIN_MAX_FPS, HighScoreRecord::MAX_MAX_FPS);
}

// Audio, graphics and input may each be absent and are then skipped, but JEX itself must exist.
// The list settings are clamped before they index a table: an audioQuality of 7 becomes 2 and
// selects 44100.
void Global::applySettings() {
    const HighScoreFile& settings = _settings;
    JEX->_frameTimer.start(framePeriod(settings.maxFps));
    if (JexAudio* audio = JEX->_audio.get()) {
        audio->frequency = kAudioFrequencies[clampField(settings.audioQuality, 0, 2)];
        audio->setEffectsVolume(HighScoreRecord::volumeLevel(settings.soundVolume));
        audio->setMusicVolume(HighScoreRecord::volumeLevel(settings.musicVolume));
    }
    if (JexGraphics* graphics = JEX->_graphics.get()) {
        const VideoMode& mode = kVideoModes[clampField(settings.videoMode, 0, 3)];
        graphics->changePresentationParameters(mode.width, mode.height, settings.bFullscreen != 0,
                                               settings.bBilinearFilter != 0, settings.bVSync != 0);
        graphics->bTextShadows = settings.detail > 0 && !graphics->bBrokenAlphaOp;
    }
    // Maps the setting linearly with a floor, so that 0 still moves the pointer: 0 gives 0.5 and 2
    // gives 1.0.
    if (JexInput* input = JEX->_input.get())
        input->_mouseSensitivity = settings.mouseSensitivity * 0.25 + 0.5;
}

// Walks each text of the verified languages and raises an error for each symbol without a glyph.
// The language must be loaded, and the font must already have the pages that are meant to pass.
void Global::verifyFontCompleteness(FontQuad* font) {
    const Language* language = JEX->_language.get();
    for (int32_t lang = 0; lang < kVerifiedLanguages; ++lang) {
        for (int32_t id = 0; id < TEXT_MAX; ++id) {
            const char* text = language->getTextIn(lang, TextId(id));
            const int length = int(strlen(text));
            for (int position = 0; position < length; ++position) {
                const int symbol = FontQuad::readSymbol(text, length, position);
                // The space and the colour escape draw no glyph of their own.
                if (symbol == ' ' || symbol == FontQuad::COLOUR_ESCAPE) continue;
                // The range test must stay in front of the lookup, because the symbol is used as
                // an index.
                if (symbol >= 0 && symbol < FontQuad::NUMSYMBOLS && font->symbolData[symbol].pQuad)
                    continue;
                ErrorManager::raiseError(
                    "Error: Font is missing character %c (0x%02x), needed for string %d-%d (%s).\n"
                    " Function: %s()\n File: %s\n Line: %d",
                    symbol, symbol, lang, id, text, __func__, __FILE__, __LINE__);
            }
        }
    }
}

// Two registrations with different purposes: _resources keeps the object in its tree, and the
// resource manager finds it by name.
void Global::registerTexture(const UString& name, JexBase* resource) {
    _resources->addChild(resource);
    JEX->_resourceManager->addResource(name, resource);
}

// Registers the whole texture under its name and each skin under the name with its number, such as
// "mousePointer:0". The skins stay owned by the texture and are not added to _resources. Returns
// the number of skins.
int32_t Global::registerAnimatedTexture(const UString& name, Texture* texture) {
    registerTexture(name, texture);
    const int32_t count = int32_t(texture->skins.size());
    for (int32_t i = 0; i < count; ++i)
        JEX->_resourceManager->addResource(formatString("%s:%d", name.c_str(), i),
                                           texture->skins[size_t(i)].get());
    return count;
}

// The shortest signed turn from a to b. From 0.1 to 6.2 the plain difference is 6.1, more than
// half a turn, so the result is about -0.18. An exact half turn gives -pi when the wrapped b is
// larger and +pi when it is smaller.
float Global::angleDifference(float a, float b) {
    a = wrapPositive(a);
    b = wrapPositive(b);
    if (b > a) {
        const float d = b - a;
        return d < kPi ? d : d - kTwoPi;
    }
    if (b < a) return a - b < kPi ? b - a : b + kTwoPi - a;
    return 0.0f;
}

// Returns the offset from p to the edge, not the point on it; the caller adds p. It expects p
// inside the rectangle, with top above bottom on an upward y axis.
Vec3 Global::rayToRectEdge(const Vec3& p, float t, float left, float top, float right,
                           float bottom) {
    // Brought into -pi to pi, the range of atan2, so that t can be compared with the corner
    // angles.
    t = nearRange(t);
    while (t < -kPi) t += kTwoPi;
    while (t > kPi) t -= kTwoPi;
    const double x = p.x;
    const double y = p.y;
    // For a point inside, the angles rise from bottomLeft through bottomRight and topRight to
    // topLeft. The left side spans the jump between pi and -pi, which is why its test joins two
    // ranges with an or. In a square reaching 1 each way from p, t = pi/2 lies between the top
    // corners, k is 1 and the offset is (0, 1).
    const double topRight = std::atan2(top - y, right - x);
    const double topLeft = std::atan2(top - y, left - x);
    const double bottomLeft = std::atan2(bottom - y, left - x);
    const double bottomRight = std::atan2(bottom - y, right - x);
    float k;
    if (t >= topRight && t < topLeft)
        k = std::fabs(float(top - y) / std::sin(t));
    else if (t >= topLeft || t <= bottomLeft)
        k = std::fabs(float(left - x) / std::cos(t));
    else if (t > bottomLeft && t <= bottomRight)
        k = std::fabs(float(bottom - y) / std::sin(t));
    else
        k = std::fabs(float(right - x) / std::cos(t));
    return Vec3(k * std::cos(t), k * std::sin(t), 0.0f);
}

// Expects a unit vector, since asin takes y directly. (0, 0, -1) gives longitude 0, the direction
// latLongToVector starts from; (-1, 0, 0) first gives 3pi/2 and wraps to -pi/2.
void Global::vectorToLatLong(const Vec3& v, float& longitude, float& latitude) {
    longitude = float(std::atan2(double(v.z), double(v.x)) + kHalfPiDouble);
    if (longitude > kPi)
        longitude -= kTwoPi;
    else if (longitude < -kPi)
        longitude += kTwoPi;
    latitude = float(std::asin(double(v.y)));
}

Vec3 Global::latLongToVector(float longitude, float latitude) {
    return Vec3(0.0f, 0.0f, -1.0f).rotatedYX(-longitude, latitude);
}

// Collects one bit from each of 32 calls, because rand is only guaranteed to deliver 15 bits at a
// time. Each use therefore advances the shared rand sequence by 32 steps.
uint32_t Global::randomBits() {
    uint32_t value = 0;
    for (int i = 0; i < 32; ++i) value = (value << 1) | uint32_t(rand() % 2);
    return value;
}

UColor Global::randomColor() {
    // With picks from 0 to 5 the mask runs from 1 to 6, so at least one channel is full and at
    // least one is not: neither black nor white can come out. Mask 5 fills red and blue and leaves
    // green a darker step, such as 64 for a pick of 2.
    const int mask = cosmeticPick(6) + 1;
    uint8_t channels[3];
    for (int i = 0; i < 3; ++i)
        channels[i] = (mask & (1 << i)) ? 255 : uint8_t(cosmeticPick(5) * 32);
    return UColor(channels[0], channels[1], channels[2], 255);
}

UString Global::thousandsSeparator() {
    const Language* language = JEX ? JEX->_language.get() : nullptr;
    // A negative language means that none is chosen, so the text table is not asked.
    if (!language || language->currentLanguage < 0) return UString(",");
    return UString(language->getText(TEXT_THOUSANDSEPARATOR));
}

UString Global::formatThousands(int32_t number) {
    // Digits are grouped without the sign, which goes in front afterwards.
    const int64_t magnitude = number < 0 ? -int64_t(number) : int64_t(number);
    char digits[24];
    snprintf(digits, sizeof digits, "%lld", static_cast<long long>(magnitude));
    UString text(digits);
    if (text.length() > 3) {
        const UString separator = thousandsSeparator();
        // o counts the characters already settled at the right end, separators included, so a
        // separator of several bytes works as well. 1234567 becomes 1234,567 at o = 3 and
        // 1,234,567 at o = 7; at 11 the loop ends.
        for (size_t o = 3; text.length() > o; o += 3 + separator.length())
            text = text.substr(0, text.length() - o) + separator + text.substr(text.length() - o);
    }
    return number < 0 ? "-" + text : text;
}

#pragma once

#include <SDL.h>

#include <memory>

#include "core/FrameTimer.h"
#include "core/ObjectListNode.h"
#include "core/RuntimeClass.h"
#include "core/UString.h"

// The engine object: owns every engine service and is reached by every
// subsystem through the process-wide pointer JEX. Each service stays null
// until the engine's start-up reaches that service.
//
// The started engine (built with START_UP) brings the window system and every
// service up in a fixed order and takes them down in a fixed, logged order.
// A bare engine (the default constructor) starts with no services: tests
// and tools install the ones they need and take them out again.
class Logger;
class ErrorManager;
class JexInput;
class JexGraphics;
class JexAudio;
class JexNetwork;
class FileManager;
class ResourceManager;
class TimeKeeper;
class Console;
class FontGDI;
class PointerEventManager;
class Language;
class MemoryIniFile;
class Context;

// The per-frame counters of _frameStats, in their order.
enum FrameStat {
    STAT_RENDERABLES,
    STAT_VISIBLE_RENDERABLES,
    STAT_VERTICES,
    STAT_TEXTURES,
    STAT_TEXTURE_PIXELS,
    STAT_COLLISIONS,
    STAT_VBUFFER_WRITES,
    STAT_UPDATE_VISUALS,
    STAT_INV_XFORMS,
    STAT_COUNT
};

// The bits of debugLevel, which the console and the [Jex] setting set.
enum DebugBit {
    DEBUG_FRAME_RATE = 0x01,
    // The clock, timing and counter lines.
    DEBUG_TIMING = 0x02,
    // Outlines of textured draws.
    DEBUG_OUTLINES = 0x08,
    DEBUG_COLLISION_CIRCLES = 0x10,
    // The screen stack's frame-time graph shares the collision circles' bit.
    DEBUG_FRAME_GRAPH = 0x10,
    // Bounding circles with a cross at the position.
    DEBUG_BOUNDS = 0x20,
    // A translucent white fill over textured draws.
    DEBUG_FILL = 0x40,
    // That fill on objects whose transform changed in this frame.
    DEBUG_FILL_UPDATED = 0x80,
    // The game's drawings: hit circles, statistics, health numbers, motion
    // lines, lock-on cones and see-through bodies.
    DEBUG_GAME = 0x100,
    // The network statistics overlay.
    DEBUG_NETWORK = 0x200,
};

// The window modes: active, inactive (no input focus), presentation lost
// (the video surface and every OpenGL object must be made again).
enum JEXmode { MODE_LOST = 1, MODE_INACTIVE = 2, MODE_OK = 3 };

class Jex {
public:
    enum StartUp { START_UP };

    Jex();
    // The whole start-up; it completes or ends the process with a fatal error.
    explicit Jex(StartUp);
    Jex(const Jex&) = delete;
    Jex& operator=(const Jex&) = delete;
    static RuntimeClass classInfo;
    virtual RuntimeClass* getClass() const { return &classInfo; }
    // The frame rates of the last frames, for the screen stack's graph.
    static constexpr int FPS_HISTORY_SIZE = 512;

    // A started engine runs the logged shutdown; a bare one deletes the
    // services still installed in it.
    virtual ~Jex();

    // The user configuration: the data folder + product id + ".cfg".
    static UString configFileName();

    // One frame with the root context (may be null).
    void frame(Context* root);
    // Steps the mode one at a time to the target, telling the audio service
    // and every engine object about each step.
    void changeJEXmode(int target);
    void sdlOnEvent(const SDL_Event& event);
    // The start of the current frame on the engine clock.
    double getTime() const { return _frameTimer._lastTick; }
    // The length of the previous frame; while the debug lock is open, F11
    // held makes it five times as long and F10 held a tenth as long.
    double getDeltaTime() const;

    FrameTimer _frameTimer;

    bool bDebugLocked = true;
    int debugLevel = 0;
    int defaultLanguage = -1;
    bool bTickWhilePaused = true;
    // The longest step a context's clock takes in one frame, in seconds.
    double maxFrameDuration = 0.5;
    double _fps = 0.0;
    bool bShuttingDown = false;
    bool bMultilanguage = false;
    int singleLanguage = 0;
    bool bHoliday = false;
    int ditherDepth = 0;
    double hardwareMouseScaling = 1.0;
    bool bActive = true;
    bool bRestartPresentation = false;
    int _frameCount = 0;
    int _frameStats[STAT_COUNT] = {};
    // The whole frame rate of each frame, written at _frameCount modulo the
    // ring's size.
    int _fpsHistory[FPS_HISTORY_SIZE] = {};

    // Every live engine object, in order of construction. The head is a
    // non-owning node: objects still alive when the engine goes are reported,
    // never deleted through this list.
    ObjectListNode _allObjects{nullptr};

    double _lastRenderTime = 0.0;
    double _totalWorkTime = 0.0;
    Context* _currentContext = nullptr;
    int _mode = MODE_OK;

    // The services, declared in the order of start-up. Each may use those
    // declared before it, also in its destructor, so they go in reverse
    // order: the logged shutdown resets them so, one step each, and those
    // still in a bare engine go so as its members. They come last, so that
    // every other member is still there while they go.
    std::unique_ptr<Logger> _logger;
    std::unique_ptr<ErrorManager> _errorManager;
    std::unique_ptr<TimeKeeper> _timeKeeper;
    std::unique_ptr<FileManager> _fileManager;
    std::unique_ptr<MemoryIniFile> _config;
    std::unique_ptr<ResourceManager> _resourceManager;
    std::unique_ptr<PointerEventManager> _pointerEventManager;
    std::unique_ptr<JexInput> _input;
    std::unique_ptr<JexGraphics> _graphics;
    std::unique_ptr<JexAudio> _audio;
    std::unique_ptr<FontGDI> _debugFont;
    std::unique_ptr<Console> _console;
    std::unique_ptr<JexNetwork> _network;
    std::unique_ptr<Language> _language;

private:
    // The clock readings of one frame, kept between frames for the timing line.
    struct FrameStamps {
        double tickStart = 0.0;
        double frameStart = 0.0;
        double afterTick = 0.0;
        double afterConsole = 0.0;
        double afterRender = 0.0;
        double beforePresent = 0.0;
        double afterPresent = 0.0;
        double afterWait = 0.0;
        double hud = 0.0;
    };

    void startServices();
    void readConfiguration();
    void readStaticConfiguration();
    void shutdown();
    void deleteServices();
    void saveConfiguration();
    void reportLeaks();

    void fullFrame(Context* root);
    void idleRedraw(Context* root);
    void restorePresentation();
    void restartCheck();
    void notifyObjects(int oldMode, int newMode);
    void saveScreenshot();
    void updateStatistics();
    void drawDebugLines();
    bool isPressed(int key) const;
    int audioChannels() const;
    bool isHeld(int key) const;

    bool _bStarted = false;
    double _potentialFps = 0.0;
    FrameStamps _stamps;
};

extern Jex* JEX;

// Raises one of the engine's per-frame counters; nothing without an engine.
inline void countFrameStat(FrameStat stat, int amount = 1) {
    if (JEX) JEX->_frameStats[stat] += amount;
}

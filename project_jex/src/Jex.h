#pragma once

#include "ObjectListNode.h"

// The engine object: owns every engine service and is reached by every
// subsystem through the process-wide pointer JEX. Each service pointer stays
// null until the engine's start-up reaches that service.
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

class Jex {
public:
    Logger* _logger = nullptr;
    ErrorManager* _errorManager = nullptr;
    JexInput* _input = nullptr;
    JexGraphics* _graphics = nullptr;
    JexAudio* _audio = nullptr;
    JexNetwork* _network = nullptr;
    FileManager* _fileManager = nullptr;
    ResourceManager* _resourceManager = nullptr;
    TimeKeeper* _timeKeeper = nullptr;
    Console* _console = nullptr;
    FontGDI* _debugFont = nullptr;
    PointerEventManager* _pointerEventManager = nullptr;
    Language* _language = nullptr;
    MemoryIniFile* _config = nullptr;

    bool bShuttingDown = false;
    bool bDebugLocked = true;
    int debugLevel = 0;
    int ditherDepth = 0;
    bool bRestartPresentation = false;
    int _frameCount = 0;
    int _frameStats[STAT_COUNT] = {};
    Context* _currentContext = nullptr;
    // The longest step a context's clock takes in one frame, in seconds.
    double maxFrameDuration = 0.5;
    // The length of the previous frame in seconds, as the frame loop measured it.
    double _deltaTime = 0.0;

    double getDeltaTime() const { return _deltaTime; }

    // Every live engine object, in order of construction. The head is a
    // non-owning node: objects still alive when the engine goes are reported,
    // never deleted through this list.
    ObjectListNode _allObjects{nullptr};
};

extern Jex* JEX;

// Raises one of the engine's per-frame counters; nothing without an engine.
inline void countFrameStat(FrameStat stat, int amount = 1) {
    if (JEX) JEX->_frameStats[stat] += amount;
}

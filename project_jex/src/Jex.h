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

    // Every live engine object, in order of construction. The head is a
    // non-owning node: objects still alive when the engine goes are reported,
    // never deleted through this list.
    ObjectListNode _allObjects{nullptr};
};

extern Jex* JEX;

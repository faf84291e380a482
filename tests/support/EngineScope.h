#pragma once

#include "core/Jex.h"

// An engine object for the lifetime of a test, so that engine objects can be
// made: declare it before any object so that it goes last.
class EngineScope {
public:
    EngineScope() : _previous(JEX) { JEX = &_engine; }
    ~EngineScope() { JEX = _previous; }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

    Jex& engine() { return _engine; }

private:
    Jex _engine;
    Jex* _previous;
};

#pragma once

#include <memory>

#include "core/TimeKeeper.h"
#include "files/FileManager.h"
#include "files/MemoryIniFile.h"
#include "input/JexInput.h"
#include "support/EngineScope.h"
#include "support/FakeClock.h"
#include "support/InstalledService.h"
#include "support/ScratchFolder.h"

// A bare engine in a scratch folder with the services that input, frames
// and the console need: a file manager, an empty user configuration that
// leaves the mouse and the joystick alone, a clock on the fake counter and
// the input service. Nothing opens a window.
class EngineFixture : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        FakeClock::reset(1);
        _scope = std::make_unique<EngineScope>();
        Jex& jex = engine();
        _files.emplace(jex._fileManager, std::make_unique<FileManager>(false));
        _config.emplace(jex._config,
                        std::make_unique<MemoryIniFile>((root / "test.cfg").string().c_str()));
        jex._config->setBool("JexInput", "bTrackMouse", false);
        jex._config->setBool("JexInput", "bTrackJoystick", false);
        _clock.emplace(jex._timeKeeper,
                       std::make_unique<TimeKeeper>(FakeClock::now, FakeClock::sleep));
        _input.emplace(jex._input, std::make_unique<JexInput>());
    }

    void TearDown() override {
        _input.reset();
        _clock.reset();
        _config.reset();
        _files.reset();
        _scope.reset();
        ScratchFolder::TearDown();
    }

    Jex& engine() { return _scope->engine(); }
    JexInput& input() { return *engine()._input; }

    // The frame length that the next input update sees.
    void setFrameLength(double seconds) {
        engine()._frameTimer._prevTick = 0.0;
        engine()._frameTimer._lastTick = seconds;
    }

    void press(SDLKey sym, uint16_t unicode = 0) { keyEvent(SDL_KEYDOWN, sym, unicode); }
    void release(SDLKey sym) { keyEvent(SDL_KEYUP, sym, 0); }

    void keyEvent(Uint8 type, SDLKey sym, uint16_t unicode) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        event.key.keysym.unicode = unicode;
        input().handleEvent(event);
    }

private:
    std::unique_ptr<EngineScope> _scope;
    std::optional<InstalledService<FileManager>> _files;
    std::optional<InstalledService<MemoryIniFile>> _config;
    std::optional<InstalledService<TimeKeeper>> _clock;
    std::optional<InstalledService<JexInput>> _input;
};

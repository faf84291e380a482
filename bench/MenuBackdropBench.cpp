#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "core/GameInfo.h"
#include "core/Jex.h"
#include "files/FileManager.h"
#include "files/MemoryIniFile.h"
#include "gfx/JexGraphics.h"
#include "support/EffectTextures.h"
#include "support/InstalledService.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/ContextSnow.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Mesa's software renderer compiles its drawing code (with LLVM, which
// allocates) the first times it meets a state, and again once a state has
// been used often; these frames let it settle before anything is counted.
constexpr int kWarmUpFrames = 300;

// Makes an engine the process-wide one for as long as it lives.
class EngineInUse {
public:
    explicit EngineInUse(Jex& engine) : _previous(JEX) { JEX = &engine; }
    ~EngineInUse() { JEX = _previous; }
    EngineInUse(const EngineInUse&) = delete;
    EngineInUse& operator=(const EngineInUse&) = delete;

private:
    Jex* _previous;
};

// The menu backdrop and the snow on an engine of their own with a window of
// 1024 x 768 on the display and the star and flake textures painted in its
// resource index. It is made once for every run of the benchmark, so that
// the driver's compiled code carries over. Without a display ok() is false.
class BackdropScene {
public:
    BackdropScene() {
        EngineInUse use(_engine);
        if (!getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !openWindow()) return;
        _textures = std::make_unique<EffectTextures>();
        _textures->bPainted = true;
        _textures->add("starfield", 256, 256, 1);
        _textures->add("snowFlake", 64, 64, 1);
        _backdrop = std::make_unique<ContextBackdrop>();
        _snow = std::make_unique<ContextSnow>();
        // The first frame also uploads the textures.
        for (int i = 0; i < kWarmUpFrames; ++i) frame();
    }

    ~BackdropScene() {
        EngineInUse use(_engine);
        _snow.reset();
        _backdrop.reset();
        _textures.reset();
        _installedGraphics.reset();
        _installedConfig.reset();
        _installedFiles.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool ok() const { return _snow != nullptr; }

    // Both screens tick for a frame as long as the last and draw; OpenGL
    // finishes the picture.
    void frame() {
        EngineInUse use(_engine);
        _engine._frameTimer._prevTick = 0.0;
        _engine._frameTimer._lastTick = kFrame;
        ++_engine._frameCount;
        _backdrop->update(0.0, kFrame);
        _snow->update(0.0, kFrame);
        _backdrop->render();
        _snow->render();
        glFinish();
    }

    void show() {
        EngineInUse use(_engine);
        _engine._graphics->swapBuffers();
    }

private:
    // The graphics read the icon from the current folder: a scratch folder
    // holds one while the window opens.
    bool openWindow() {
        std::string pattern = (fs::temp_directory_path() / "zrk-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        const fs::path folder = pattern;
        const fs::path saved = fs::current_path();
        fs::current_path(folder);
        const bool bIcon = writeIcon();
        if (bIcon) {
            _installedFiles.emplace(_engine._fileManager, _files);
            _config = std::make_unique<MemoryIniFile>("user.cfg");
            _config->setInt("JexGraphics", "screenWidth", 1024);
            _config->setInt("JexGraphics", "screenHeight", 768);
            _config->setBool("JexGraphics", "bFullScreen", false);
            _installedConfig.emplace(_engine._config, *_config);
            _installedGraphics.emplace(_engine._graphics, std::make_unique<JexGraphics>());
        }
        fs::current_path(saved);
        fs::remove_all(folder);
        return bIcon;
    }

    static bool writeIcon() {
        SDL_Surface* icon = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 24, 0, 0, 0, 0);
        if (!icon) return false;
        const bool bSaved = SDL_SaveBMP(icon, "./" GAME_NAME ".icon") == 0;
        SDL_FreeSurface(icon);
        return bSaved;
    }

    Jex _engine;
    FileManager _files{false};
    std::unique_ptr<MemoryIniFile> _config;
    std::optional<InstalledService<FileManager>> _installedFiles;
    std::optional<InstalledService<MemoryIniFile>> _installedConfig;
    std::optional<InstalledService<JexGraphics>> _installedGraphics;
    std::unique_ptr<EffectTextures> _textures;
    std::unique_ptr<ContextBackdrop> _backdrop;
    std::unique_ptr<ContextSnow> _snow;
};

// One frame of the main menu's backdrop in a 1024 x 768 window: the
// starfield screen rises and draws its tiles, the snow screen moves and
// draws its 128 flakes, and OpenGL finishes the frame (real time, as the
// driver draws on threads of its own). "allocs/frame" must stay 0: the
// backdrop allocates only when it is made.
void BM_MenuBackdropFrame(benchmark::State& state) {
    static BackdropScene scene;
    if (!scene.ok()) {
        state.SkipWithError("needs an X display");
        return;
    }
    const long before = allocationCount();
    for (auto _ : state) scene.frame();
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    scene.show();
}
BENCHMARK(BM_MenuBackdropFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

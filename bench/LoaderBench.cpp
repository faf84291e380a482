#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Jex.h"
#include "core/JexBase.h"
#include "core/TimeKeeper.h"
#include "files/FileManager.h"
#include "files/MemoryIniFile.h"
#include "files/ResourceManager.h"
#include "gfx/Texture.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "screens/MenuGlobal.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/Loader.h"
#include "support/InstalledService.h"
#include "support/MenuGlobalWithoutMenu.h"

namespace fs = std::filesystem;

namespace {

// A headless engine started in the run folder, as the program is, with the
// resource archive mounted and a scratch home folder for the records the
// global object loads and saves.
class LoaderBench {
public:
    LoaderBench() : _previous(JEX), _savedCwd(fs::current_path()) {
        const char* home = getenv("HOME");
        _savedHome = home ? home : "";
        std::string pattern = (fs::temp_directory_path() / "zrk-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) _home = pattern;
        setenv("HOME", _home.c_str(), 1);
        fs::current_path(ZRK_RUN_DIR);
        JEX = &_engine;
        _installedFiles.emplace(_engine._fileManager, std::make_unique<FileManager>(true));
        _installedConfig.emplace(
            _engine._config,
            std::make_unique<MemoryIniFile>((fs::path(_home) / "bench.cfg").string().c_str()));
        _engine._config->setBool("JexInput", "bTrackMouse", false);
        _engine._config->setBool("JexInput", "bTrackJoystick", false);
        _installedClock.emplace(_engine._timeKeeper, std::make_unique<TimeKeeper>());
        // The language names its keys through the input service.
        _installedInput.emplace(_engine._input, std::make_unique<JexInput>());
        _installedLanguage.emplace(_engine._language, _language);
    }

    ~LoaderBench() {
        _installedLanguage.reset();
        _installedInput.reset();
        _installedClock.reset();
        _installedConfig.reset();
        _installedFiles.reset();
        JEX = _previous;
        fs::current_path(_savedCwd);
        setenv("HOME", _savedHome.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(_home, ignored);
    }

    // The pre-loader's work: the archive mounted, the progress bar and the
    // pointer registered, a loading screen on a new screen stack.
    void start() {
        loadStep = 0;
        // Names are registered once per index: each load starts a new one.
        _resources = std::make_unique<ResourceManager>();
        _installedResources.emplace(_engine._resourceManager, *_resources);
        global = std::make_unique<MenuGlobalWithoutMenu>();
        GLOBAL = global.get();
        global->initPreLoader();
        loader = static_cast<Loader*>(global->_contextManager->getTopContext());
    }

    void finish() {
        global.reset();
        GLOBAL = nullptr;
        _installedResources.reset();
        _resources.reset();
    }

    std::unique_ptr<MenuGlobalWithoutMenu> global;
    Loader* loader = nullptr;

private:
    Jex _engine;
    Jex* _previous;
    std::unique_ptr<ResourceManager> _resources;
    Language _language;
    std::optional<InstalledService<FileManager>> _installedFiles;
    std::optional<InstalledService<MemoryIniFile>> _installedConfig;
    std::optional<InstalledService<TimeKeeper>> _installedClock;
    std::optional<InstalledService<JexInput>> _installedInput;
    std::optional<InstalledService<Language>> _installedLanguage;
    std::optional<InstalledService<ResourceManager>> _installedResources;
    fs::path _savedCwd;
    std::string _savedHome;
    std::string _home;
};

// Every step, from the first frame's empty one to the post-loader.
void BM_LoadEverything(benchmark::State& state) {
    LoaderBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        bench.start();
        state.ResumeTiming();
        for (int32_t step = 0; step < bench.loader->_numSteps; ++step)
            bench.loader->loadStuff(false);
        state.PauseTiming();
        bench.finish();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadEverything)->Unit(benchmark::kMillisecond)->Iterations(5);

// The longest single step of a whole load, which is how long the longest
// frame of the loading screen lasts; its number is the label.
void BM_SlowestStep(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    LoaderBench bench;
    int32_t slowest = 0;
    for (auto _ : state) {
        bench.start();
        double longest = 0.0;
        for (int32_t step = 1; step <= bench.loader->_numSteps; ++step) {
            const Clock::time_point before = Clock::now();
            bench.loader->loadStuff(false);
            const double seconds = std::chrono::duration<double>(Clock::now() - before).count();
            if (seconds > longest) {
                longest = seconds;
                slowest = step;
            }
        }
        bench.finish();
        state.SetIterationTime(longest);
    }
    state.SetLabel("step " + std::to_string(slowest));
}
BENCHMARK(BM_SlowestStep)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/Jex.h"
#include "files/FileManager.h"
#include "files/MemoryIniFile.h"
#include "input/JexInput.h"
#include "input/PointerEventManager.h"
#include "support/InstalledService.h"

namespace {

// A widget under the pointer only when told so.
class Target : public JexBase {
public:
    bool hitTestPointer() override { return bHit; }
    bool onEvent(PointerEvent&) override { return true; }
    bool bHit = false;
};

// The per-frame input advance and pointer-event routing over a screen of 200
// widgets of which only the bottom one is under the pointer, so the pick
// walks them all, with a key held and the pointer moving.
void BM_InputAndPointerEvents(benchmark::State& state) {
    Jex engine;
    Jex* previous = JEX;
    JEX = &engine;
    InstalledService installedFiles(engine._fileManager, std::make_unique<FileManager>(false));
    InstalledService installedConfig(
        engine._config,
        std::make_unique<MemoryIniFile>(
            (std::filesystem::temp_directory_path() / "zrk-bench-absent.cfg").string().c_str()));
    engine._config->setBool("JexInput", "bTrackMouse", false);
    engine._config->setBool("JexInput", "bTrackJoystick", false);
    InstalledService installedInput(engine._input, std::make_unique<JexInput>());
    auto* manager = new PointerEventManager();
    auto* root = new JexBase();
    for (int i = 0; i < 200; ++i) root->addLast(new Target());
    static_cast<Target*>(root->_firstChild)->bHit = true;
    JexInput& input = *engine._input;
    input._pendingKeys[DIK_X] = 1;
    input.bTrackMouse = 1;
    input.bMouseGrabbed = 1;
    for (auto _ : state) {
        input._pendingMouseDelta = Vec3(1.0f, -1.0f, 0.0f);
        input.update();
        manager->update(root);
    }
    delete root;
    delete manager;
    JEX = previous;
}
BENCHMARK(BM_InputAndPointerEvents);

}  // namespace

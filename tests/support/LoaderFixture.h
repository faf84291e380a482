#pragma once

#include <memory>
#include <string>

#include "files/ResourceManager.h"
#include "gfx/Texture.h"
#include "shell/Loader.h"
#include "support/InstalledService.h"
#include "support/RunFolderArchives.h"
#include "support/ShellFixture.h"

// The loading screen as the pre-loader leaves it, over the run folder's
// archives and a resource index of its own: the progress bar and the pointer
// registered, and the loading screen on the stack with no step performed.
class LoaderFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        loadStep = 0;
        ASSERT_NO_FATAL_FAILURE(RunFolderArchives::link());
        RunFolderArchives::useArchives();
        index = std::make_unique<ResourceManager>();
        installedIndex.emplace(JEX->_resourceManager, *index);
        // The pre-loader makes the resource holder and the stack itself.
        global->_contextManager.reset();
        global->_resources.reset();
        global->initPreLoader();
        loader = static_cast<Loader*>(global->_contextManager->getTopContext());
    }

    void TearDown() override {
        loadStep = 0;
        destroyGlobal();
        installedIndex.reset();
        index.reset();
        ShellFixture::TearDown();
    }

    // Performs every step; the number the last call returned.
    int32_t loadAll() {
        int32_t step = 0;
        for (int i = 0; i < loader->_numSteps; ++i) step = loader->loadStuff(false);
        return step;
    }

    JexBase* find(const std::string& name) { return index->find(name, false); }

    std::unique_ptr<ResourceManager> index;
    // In place of the shell's index, which comes back at the tear-down.
    std::optional<InstalledService<ResourceManager>> installedIndex;
    Loader* loader = nullptr;
};

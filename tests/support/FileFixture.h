#pragma once

#include <unistd.h>

#include <memory>

#include "files/FileManager.h"
#include "support/EngineScope.h"
#include "support/InstalledService.h"
#include "support/ScratchFolder.h"

// A scratch folder with an engine whose file manager is attached, in archive
// mode unless the test asks for another with useFileManager.
class FileFixture : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        useFileManager(true, false);
    }

    void TearDown() override {
        installedFiles.reset();
        files.reset();
        ScratchFolder::TearDown();
    }

    FileManager& useFileManager(bool bUseWad, bool bCreateWad) {
        installedFiles.reset();
        files = std::make_unique<FileManager>(bUseWad, bCreateWad);
        installedFiles.emplace(engine.engine()._fileManager, *files);
        return *files;
    }

    // The fatal report goes to standard output; death tests match standard error.
    static void toStderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

    EngineScope engine;
    std::unique_ptr<FileManager> files;
    std::optional<InstalledService<FileManager>> installedFiles;
};

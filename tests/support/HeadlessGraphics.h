#pragma once

#include <string>
#include <vector>

#include "files/FileManager.h"
#include "support/EngineScope.h"
#include "support/InstalledService.h"
#include "support/ScratchFolder.h"

// A scratch folder with an engine whose file manager reads the disk and
// which has no graphics device: textures, skins and drawables run headless.
class HeadlessGraphics : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        installedFiles.emplace(engine.engine()._fileManager, files);
    }

    static void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        writeFile(path, std::string(bytes.begin(), bytes.end()));
    }

    EngineScope engine;
    FileManager files{false};
    std::optional<InstalledService<FileManager>> installedFiles;
};

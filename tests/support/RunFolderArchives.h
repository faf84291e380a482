#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/GameInfo.h"
#include "core/Jex.h"
#include "files/FileManager.h"

// The resource archives of the build's run folder, linked into the current
// (scratch) folder, where the program finds them as "./" + product id + ".dat"
// and its code-page archives beside it, and a file manager that reads from
// archives in place of the engine's disk one.
class RunFolderArchives {
public:
    static constexpr const char* kSuffixes[] = {"", ".Japanese", ".Korean"};

    static void link() {
        namespace fs = std::filesystem;
        for (const char* suffix : kSuffixes) {
            const std::string name = std::string(GAME_NAME ".dat") + suffix;
            const fs::path archive = fs::path(ZRK_RUN_DIR) / name;
            ASSERT_TRUE(fs::exists(archive)) << archive << " is made by the build";
            fs::create_symlink(archive, name);
        }
    }

    // Replaces the file manager that the engine owns with one that reads
    // archives; the caller mounts the one it needs.
    static void useArchives() { JEX->_fileManager = std::make_unique<FileManager>(true); }
};

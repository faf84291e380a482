#pragma once

#include <memory>
#include <string>

#include "core/Logger.h"
#include "support/FileFixture.h"
#include "support/InstalledService.h"

// A scratch folder with an engine whose file manager reads the disk and
// whose log can be read back.
class AudioLogFixture : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        useFileManager(false, false);
        logger = std::make_unique<Logger>();
        installedLogger.emplace(engine.engine()._logger, *logger);
    }

    void TearDown() override {
        installedLogger.reset();
        logger.reset();
        FileFixture::TearDown();
    }

    // Closes the log so that every line is on the disk, and reads it.
    std::string logText() {
        installedLogger.reset();
        logger.reset();
        return readFile(userDataFolder() / "ZRKXmasdemo.log");
    }

    std::unique_ptr<Logger> logger;
    std::optional<InstalledService<Logger>> installedLogger;
};

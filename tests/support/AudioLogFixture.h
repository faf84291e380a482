#pragma once

#include <memory>
#include <string>

#include "core/Logger.h"
#include "support/FileFixture.h"

// A scratch folder with an engine whose file manager reads the disk and
// whose log can be read back.
class AudioLogFixture : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        useFileManager(false, false);
        logger = std::make_unique<Logger>();
        engine.engine()._logger = logger.get();
    }

    void TearDown() override {
        engine.engine()._logger = nullptr;
        logger.reset();
        FileFixture::TearDown();
    }

    // Closes the log so that every line is on the disk, and reads it.
    std::string logText() {
        engine.engine()._logger = nullptr;
        logger.reset();
        return readFile(userDataFolder() / "ZRKXmasdemo.log");
    }

    std::unique_ptr<Logger> logger;
};

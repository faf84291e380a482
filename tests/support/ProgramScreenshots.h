#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/MemoryImageFile.h"

// The pictures the program saves into its data folder when F9 is pressed:
// "ZRKXmasdemo <date> <time> <engine seconds>.jpg".
namespace ProgramScreenshots {

bool isScreenshot(const std::filesystem::path& file);
std::vector<std::filesystem::path> list(const std::filesystem::path& dataFolder);

// One picture with the engine's clock when it was taken.
struct Shot {
    std::filesystem::path file;
    double engineTime = 0.0;
    std::unique_ptr<MemoryImageFile> picture;
};

// Taps the keys (F9, with Right Shift for a black sky) until the program
// saves a new picture, and decodes it; no picture when none came in time.
Shot take(const std::filesystem::path& dataFolder, const std::string& keys,
          std::chrono::seconds limit);

}  // namespace ProgramScreenshots

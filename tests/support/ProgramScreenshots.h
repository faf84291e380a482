#pragma once

#include <filesystem>
#include <vector>

// The pictures the program saves into its data folder when F9 is pressed:
// "ZRKXmasdemo <date> <time> <engine seconds>.jpg".
namespace ProgramScreenshots {

std::vector<std::filesystem::path> list(const std::filesystem::path& dataFolder);

}  // namespace ProgramScreenshots

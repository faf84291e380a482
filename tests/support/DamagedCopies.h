#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The damaged copies kept beside a file (its name + ".damaged." + a time),
// in the order of their names: oldest first within one second.
inline std::vector<std::filesystem::path> damagedCopies(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".damaged.";
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The .h and .cpp files of the libraries under a source root: every file
// below each project_*/src folder, for tests that read the program's code.
inline std::vector<std::filesystem::path> librarySources(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::vector<fs::path> sources;
    for (const auto& library : fs::directory_iterator(root)) {
        const std::string folder = library.path().filename().string();
        if (folder.rfind("project_", 0) != 0 || !fs::is_directory(library.path() / "src")) continue;
        for (const auto& entry : fs::recursive_directory_iterator(library.path() / "src")) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".cpp" || extension == ".h") sources.push_back(entry.path());
        }
    }
    return sources;
}

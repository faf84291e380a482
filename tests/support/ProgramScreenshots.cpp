#include "support/ProgramScreenshots.h"

namespace fs = std::filesystem;

namespace ProgramScreenshots {

std::vector<fs::path> list(const fs::path& dataFolder) {
    std::vector<fs::path> found;
    if (!fs::exists(dataFolder)) return found;
    for (const auto& entry : fs::directory_iterator(dataFolder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ZRKXmasdemo ", 0) == 0 && entry.path().extension() == ".jpg") {
            found.push_back(entry.path());
        }
    }
    return found;
}

}  // namespace ProgramScreenshots

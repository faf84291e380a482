#include "support/ProgramScreenshots.h"

#include <algorithm>
#include <cstdlib>

#include "support/DesktopInput.h"
#include "support/ProgramFixture.h"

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

Shot take(const fs::path& dataFolder, const std::string& keys, std::chrono::seconds limit) {
    const std::vector<fs::path> before = list(dataFolder);
    Shot shot;
    tapUntil(
        keys,
        [&] {
            for (const fs::path& file : list(dataFolder)) {
                if (std::find(before.begin(), before.end(), file) == before.end()) {
                    shot.file = file;
                    return true;
                }
            }
            return false;
        },
        limit);
    if (shot.file.empty()) return shot;
    const std::string stem = shot.file.stem().string();
    shot.engineTime = std::atof(stem.c_str() + stem.rfind(' ') + 1);
    const std::string bytes = readFile(shot.file);
    shot.picture = MemoryImageFile::decode(
        shot.file.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
    return shot;
}

}  // namespace ProgramScreenshots

#include "support/ProgramScreenshots.h"

#include <cstdlib>
#include <set>
#include <thread>

#include "support/DesktopInput.h"
#include "support/ProgramFixture.h"

namespace fs = std::filesystem;

namespace ProgramScreenshots {

bool isScreenshot(const fs::path& file) {
    return file.filename().string().rfind("ZRKXmasdemo ", 0) == 0 && file.extension() == ".jpg";
}

std::vector<fs::path> list(const fs::path& dataFolder) {
    std::vector<fs::path> found;
    if (!fs::exists(dataFolder)) return found;
    for (const auto& entry : fs::directory_iterator(dataFolder)) {
        if (isScreenshot(entry.path())) found.push_back(entry.path());
    }
    return found;
}

Shot take(const fs::path& dataFolder, const std::string& keys, std::chrono::seconds limit) {
    // A game flown from these pictures leaves hundreds of them behind.
    const std::vector<fs::path> listed = list(dataFolder);
    const std::set<fs::path> before(listed.begin(), listed.end());
    Shot shot;
    const auto newFile = [&] {
        for (const fs::path& file : list(dataFolder)) {
            if (before.count(file) == 0) {
                shot.file = file;
                return true;
            }
        }
        return false;
    };
    // The key is held until the picture is there: the program takes it on
    // the frame that first sees the key down, and a press and release that
    // fall between two frames go unseen. The folder is looked at often, as
    // a pilot that steers by the pictures waits for each. After the release
    // a short pause lets a frame see the key up, so that the next press is a
    // new one.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (shot.file.empty() && std::chrono::steady_clock::now() < end) {
        pressKeys(keys);
        const auto pressEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        while (!newFile() && std::chrono::steady_clock::now() < pressEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        releaseKeys(keys);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (shot.file.empty()) return shot;
    const std::string stem = shot.file.stem().string();
    shot.engineTime = std::atof(stem.c_str() + stem.rfind(' ') + 1);
    const std::string bytes = readFile(shot.file);
    shot.picture = MemoryImageFile::decode(
        shot.file.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
    return shot;
}

}  // namespace ProgramScreenshots

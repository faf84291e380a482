#include "support/ProgramFixture.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <map>
#include <vector>

#include "support/Program.h"
#include "support/ProgramScreenshots.h"

namespace fs = std::filesystem;

namespace {

// The pictures kept of each program: the last few show whether what the
// test waited for came and went, or never came.
constexpr size_t kPicturesKept = 3;

// <build>/Testing/failed/<Suite.Case>-<date and time>: one folder for each
// failed attempt, as a failed test runs once more.
fs::path keptFolder() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return fs::path(ZRK_RUN_DIR).parent_path() / "Testing" / "failed" / (name + "-" + stamp);
}

}  // namespace

void ProgramFixture::keepForLooking() const {
    if (home.empty() || !fs::exists(home)) return;
    Program::endAll(std::chrono::seconds(10));
    const fs::path into = keptFolder();
    std::error_code error;
    std::map<fs::path, std::vector<fs::path>> pictures;
    for (const auto& entry : fs::recursive_directory_iterator(home, error)) {
        if (!entry.is_regular_file()) continue;
        if (ProgramScreenshots::isScreenshot(entry.path())) {
            pictures[entry.path().parent_path()].push_back(entry.path());
            continue;
        }
        const fs::path copy = into / fs::relative(entry.path(), home);
        fs::create_directories(copy.parent_path(), error);
        fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing, error);
    }
    for (auto& [folder, files] : pictures) {
        // The newest first: the names hold the time only to the second.
        std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
            return fs::last_write_time(a) > fs::last_write_time(b);
        });
        files.resize(std::min(files.size(), kPicturesKept));
        const fs::path copies = into / fs::relative(folder, home);
        fs::create_directories(copies, error);
        for (const fs::path& file : files)
            fs::copy_file(file, copies / file.filename(), fs::copy_options::overwrite_existing,
                          error);
    }
    std::cerr << "The programs' logs, outputs and last " << kPicturesKept
              << " pictures each are kept in " << into.string() << "\n";
}

#pragma once

// A folder of the fuzz target's own under the system's temporary folder, for
// what a target writes: made at its first use and removed, with everything in
// it, when the target exits. A target that a finding stops leaves it:
// libFuzzer ends the process at once, with its own callback.
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzscratch {

inline const char* folder() {
    // A plain array: it outlives every destructor that runs at exit, and so
    // the removal registered while it is made can still read it.
    static char path[PATH_MAX] = {};
    if (path[0] == '\0') {
        const std::string pattern =
            (std::filesystem::temp_directory_path() / "zrk-fuzz-XXXXXX").string();
        if (pattern.size() >= sizeof path) std::abort();
        std::strcpy(path, pattern.c_str());
        if (!mkdtemp(path)) std::abort();
        // Only by the process that made it: a forked worker that exits
        // leaves it to its parent.
        static const pid_t maker = getpid();
        std::atexit([] {
            if (getpid() != maker) return;
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
    }
    return path;
}

// A file of that name in the folder.
inline std::string file(const char* name) {
    return (std::filesystem::path(folder()) / name).string();
}

}  // namespace fuzzscratch

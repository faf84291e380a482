#pragma once

#include <string>
#include <vector>

// The sources of each target that compiles in unity batches, as the build
// lists them: zrk_unity_build (cmake/ZrkLibrary.cmake) writes one file for
// the whole build, each target as a line "target: NAME", a line "folder:
// DIR" (its source folder) and its sources, one a line, relative to that
// folder or absolute.
class UnitySources {
public:
    struct Target {
        std::string name;
        // The C++ sources, absolute; headers, the batches themselves and
        // other files that the target lists stay out.
        std::vector<std::string> sources;
    };

    // Throws std::runtime_error when the list cannot be read.
    static std::vector<Target> read(const std::string& list);
};

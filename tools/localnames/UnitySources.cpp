/*
 * Reads the list in one pass: a target line opens a new entry, a folder line sets the base for
 * relative paths until the next one, and other non-empty lines add sources to the newest target.
 */
#include "UnitySources.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTargetLine = "target: ";
constexpr std::string_view kFolderLine = "folder: ";

// The project's sources are ".cpp" files; the batches that the build adds
// to a target's sources (".cxx") only include them.
bool isProjectSource(const fs::path& path) {
    return path.extension() == ".cpp";
}

bool startsWith(const std::string& line, std::string_view start) {
    // A line shorter than start compares unequal and does not throw, since position 0 is valid
    // even in an empty line.
    return line.compare(0, start.size(), start) == 0;
}

}  // namespace

std::vector<UnitySources::Target> UnitySources::read(const std::string& list) {
    std::ifstream in(list);
    if (!in) throw std::runtime_error("cannot read the list of unity sources " + list);
    std::vector<Target> targets;
    fs::path folder;
    std::string line;
    while (std::getline(in, line)) {
        if (startsWith(line, kTargetLine)) {
            targets.push_back({line.substr(kTargetLine.size()), {}});
        } else if (startsWith(line, kFolderLine)) {
            folder = line.substr(kFolderLine.size());
        } else if (!line.empty()) {
            if (targets.empty()) throw std::runtime_error(list + ": a source before any target");
            // An absolute line replaces the folder in this join; ../gen/a.cpp under /p/src becomes
            // /p/gen/a.cpp once normalised below.
            const fs::path source = folder / line;
            if (isProjectSource(source)) {
                targets.back().sources.push_back(source.lexically_normal().string());
            }
        }
    }
    return targets;
}

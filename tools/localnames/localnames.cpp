// zrk-localnames [--root DIR] LIST
//
// Fails when two sources of one unity target (LIST, written by the build:
// see UnitySources.h) declare a file-local name alike, and names each such
// name with its places (relative to DIR). See NameClashes.h for why. The
// list lies in the build folder, where the sources that the build makes are.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "CodeTokens.h"
#include "FileLocalNames.h"
#include "NameClashes.h"
#include "UnitySources.h"

namespace fs = std::filesystem;

namespace {

bool isInside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// A source in the build folder (the one that holds the list) that is not
// there yet is one the build makes: the message says to build first.
std::string readSource(const std::string& path, const fs::path& buildFolder) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (!fs::exists(path) && isInside(path, buildFolder)) {
            throw std::runtime_error("cannot read " + path + ": the build makes it; build " +
                                     buildFolder.string() + " first");
        }
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string shown(const std::string& path, const fs::path& root) {
    if (root.empty() || !isInside(path, root)) return path;
    return fs::path(path).lexically_relative(root).string();
}

// Prints each target's clashes; the number of them all.
int reportClashes(const std::vector<UnitySources::Target>& targets, const fs::path& root,
                  const fs::path& buildFolder) {
    int count = 0;
    size_t sources = 0;
    for (const UnitySources::Target& target : targets) {
        NameClashes names;
        for (const std::string& source : target.sources) {
            const std::string text = readSource(source, buildFolder);
            names.add(shown(source, root), FileLocalNames::find(CodeTokens::read(text)));
        }
        sources += target.sources.size();
        for (const NameClashes::Clash& clash : names.clashes()) {
            if (count++ == 0) {
                std::cout << "File-local names that two sources of one unity target declare "
                             "(a batch would overload or redefine one with the other):\n";
            }
            std::cout << "  " << target.name << ": " << NameClashes::describe(clash) << "\n";
        }
    }
    if (count == 0) {
        std::cout << "No file-local name is declared twice in a target (" << targets.size()
                  << " targets, " << sources << " sources).\n";
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path root;
    std::string list;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--root" && i + 1 < argc) {
            root = fs::absolute(argv[++i]).lexically_normal();
        } else {
            list = argument;
        }
    }
    if (list.empty()) {
        std::cerr << "usage: zrk-localnames [--root DIR] LIST\n";
        return 2;
    }
    try {
        const fs::path buildFolder = fs::absolute(list).lexically_normal().parent_path();
        return reportClashes(UnitySources::read(list), root, buildFolder) == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "zrk-localnames: " << error.what() << "\n";
        return 2;
    }
}

// zrk-localnames [--root DIR] LIST
//
// Fails when two sources of one unity target (LIST, written by the build:
// see UnitySources.h) declare a file-local name alike, and names each such
// name with its places (relative to DIR). See NameClashes.h for why.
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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string shown(const std::string& path, const fs::path& root) {
    if (root.empty()) return path;
    const fs::path relative = fs::path(path).lexically_relative(root);
    return relative.empty() || *relative.begin() == ".." ? path : relative.string();
}

// Prints each target's clashes; the number of them all.
int reportClashes(const std::vector<UnitySources::Target>& targets, const fs::path& root) {
    int count = 0;
    size_t sources = 0;
    for (const UnitySources::Target& target : targets) {
        NameClashes names;
        for (const std::string& source : target.sources) {
            const std::string text = readFile(source);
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
        return reportClashes(UnitySources::read(list), root) == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "zrk-localnames: " << error.what() << "\n";
        return 2;
    }
}

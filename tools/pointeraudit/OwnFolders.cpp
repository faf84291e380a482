/*
 * Decides by string prefix whether a file lies under one of the canonical folders, and remembers
 * each answer by path.
 */
#include "OwnFolders.h"

#include <filesystem>

OwnFolders::OwnFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::string path = std::filesystem::weakly_canonical(folder).string();
        // The closing slash keeps "/src/ab/x.h" out of folder "/src/a".
        if (path.empty() || path.back() != '/') path += '/';
        _folders.push_back(path);
    }
}

bool OwnFolders::contains(const std::string& file) {
    const auto known = _files.find(file);
    if (known != _files.end()) return known->second;
    bool own = false;
    for (const std::string& folder : _folders) own |= file.rfind(folder, 0) == 0;
    return _files[file] = own;
}

#pragma once

#include <map>
#include <string>
#include <vector>

// The folders whose code the audit checks, and whether a file lies in one.
class OwnFolders {
public:
    explicit OwnFolders(const std::vector<std::string>& folders);

    bool contains(const std::string& file);

private:
    std::vector<std::string> _folders;
    std::map<std::string, bool> _files;
};

#pragma once

#include <map>
#include <string>
#include <vector>

#include "FileLocalNames.h"

// The file-local names of one target's sources that more than one source
// declares. In a unity batch those declarations meet in one translation
// unit: two objects or types of one name fail the build, and two functions
// of one name quietly overload each other, so that a call may reach the
// other file's. Which files share a batch changes as files come and go, so
// every pair of the target's sources counts.
class NameClashes {
public:
    struct Place {
        std::string file;
        int line;
        FileLocalNames::Kind kind;
    };

    struct Clash {
        std::string name;
        // One per file, in the order the files were added.
        std::vector<Place> places;
    };

    // The names a source declares for itself; a name it declares more than
    // once (an overload of its own, a declaration before the definition)
    // counts at its first place.
    void add(const std::string& file, const std::vector<FileLocalNames::Declared>& declared);

    // By name. Type aliases that all spell one type are no clash.
    std::vector<Clash> clashes() const;

    // "name: FILE:LINE (kind), FILE:LINE (kind)".
    static std::string describe(const Clash& clash);

private:
    struct Entry {
        std::vector<Place> places;
        // The spelled types of the aliases among them.
        std::vector<std::string> aliased;
        bool allAliases = true;
    };

    std::map<std::string, Entry> _names;
};

/*
 * Gathers the places of each file-local name in _names, with one add() for each source, and
 * clashes() picks out the names that two sources declare; a second add() of the same file would
 * count as another source.
 */
#include "NameClashes.h"

#include <algorithm>
#include <functional>
#include <set>

void NameClashes::add(const std::string& file,
                      const std::vector<FileLocalNames::Declared>& declared) {
    std::set<std::string> seen;
    for (const FileLocalNames::Declared& name : declared) {
        if (!seen.insert(name.name).second) continue;
        Entry& entry = _names[name.name];
        entry.places.push_back({file, name.line, name.kind});
        const bool alias = name.kind == FileLocalNames::TYPE && !name.aliased.empty();
        // One place that is no alias clears this for good; while it holds, aliased has one
        // spelling for each place.
        entry.allAliases = entry.allAliases && alias;
        if (alias) entry.aliased.push_back(name.aliased);
    }
}

std::vector<NameClashes::Clash> NameClashes::clashes() const {
    std::vector<Clash> found;
    for (const auto& [name, entry] : _names) {
        if (entry.places.size() < 2) continue;
        const std::vector<std::string>& aliased = entry.aliased;
        // Looks for two neighbours that differ: finding none means all are equal, so int, int
        // passes and int, long is a clash.
        const bool oneType =
            entry.allAliases && std::adjacent_find(aliased.begin(), aliased.end(),
                                                   std::not_equal_to<>()) == aliased.end();
        if (!oneType) found.push_back({name, entry.places});
    }
    return found;
}

std::string NameClashes::describe(const Clash& clash) {
    std::string text = clash.name + ":";
    for (size_t i = 0; i < clash.places.size(); ++i) {
        const Place& place = clash.places[i];
        text += (i == 0 ? " " : ", ") + place.file + ":" + std::to_string(place.line) + " (" +
                FileLocalNames::kindName(place.kind) + ")";
    }
    return text;
}

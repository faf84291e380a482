/*
 * Gathers holds and reaches without duplicates and rebases them when one value lies inside
 * another: addWithin prefixes a copy of each inner path, and add drops what a linear search
 * already finds.
 */
#include "Holds.h"

#include <algorithm>

void Holds::add(const Hold& hold) {
    const auto same = [&](const Hold& known) { return known.path == hold.path; };
    if (std::none_of(holds.begin(), holds.end(), same)) holds.push_back(hold);
}

void Holds::add(const Reach& reach) {
    const auto same = [&](const Reach& known) {
        // The record is part of the key here, so one path may lead to several records.
        return known.path == reach.path && known.usr == reach.usr;
    };
    if (std::none_of(reaches.begin(), reaches.end(), same)) reaches.push_back(reach);
}

void Holds::addWithin(const Holds& inside, const std::string& prefix) {
    for (Hold hold : inside.holds) {
        hold.path = joinPath(prefix, hold.path);
        add(hold);
    }
    for (Reach reach : inside.reaches) {
        reach.path = joinPath(prefix, reach.path);
        add(reach);
    }
}

void Holds::nameAt(const std::string& path, const std::string& heldBy, bool bPointer) {
    for (Hold& hold : holds) {
        if (hold.path == path) hold.heldBy = heldBy;
    }
    for (Reach& reach : reaches) {
        if (reach.path != path) continue;
        reach.heldBy = heldBy;
        // A pointer once noted stays noted, even when a later call names the same path with
        // bPointer false.
        reach.bThroughPointer |= bPointer;
    }
}

std::string joinPath(const std::string& part, const std::string& inside) {
    if (part.empty()) return inside;
    return inside.empty() ? part : part + "." + inside;
}

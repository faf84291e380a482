#pragma once

#include <vector>

#include "gen/ResourceFamily.h"

// Every family of resources the generator makes, in a fixed order. A new
// family is one drawing source with an add function and one line here.
class FamilyTable {
public:
    static const std::vector<ResourceFamily>& all();
};

#pragma once

#include "core/BasicLink.h"

// The head of the list of references that point at one object. The
// references are members of their holders, so the list never deletes them:
// when the object goes, every reference is taken off the list instead.
class ReferrerList : public BasicLink {
public:
    ReferrerList() = default;
    ~ReferrerList() override;
    // Clears every reference, each telling its holder.
    void clear();
};

#pragma once

#include "core/JexBase.h"

// A bare container that an engine object embeds as a member to hold objects
// outside its own children (its hit circles, its scenes, its pop-ups). It
// lives and dies with its holder, so it is marked as held by it: nothing may
// adopt or release it, and the ownership checks see that what it holds is
// owned by the holder.
class MemberContainer : public JexBase {
public:
    explicit MemberContainer(JexBase* holder) {
        heldOutsideTreeBy = holder;
        holder->countOwned(*this);
    }
};

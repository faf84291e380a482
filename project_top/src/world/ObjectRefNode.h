#pragma once

#include "core/JexBase.h"
#include "core/ObjectRef.h"

class HitCircle;

// One entry of a circle list (the enemies' or the ships' circles): a
// reference to a hit circle that clears itself when the circle dies, so that
// the entry stays in its list with no target until the list drops it.
class ObjectRefNode : public JexBase {
public:
    explicit ObjectRefNode(HitCircle* circle = nullptr);

    // The circle while this entry counts as a target for a collision scan:
    // the entry is neither dead nor skipped, its circle still exists and is
    // active and is not going with its holder, and the holder is not
    // dormant. Null otherwise.
    HitCircle* liveTarget() const;

    ObjectRefTo<HitCircle> _ref{this};
};

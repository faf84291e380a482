#pragma once

#include "core/ObjectRef.h"
#include "world/HitCircle.h"

// A reference to a hit circle held by the object that locks it: it clears
// itself when the circle is deleted and, on its own end, leaves the
// circle's referrers before it goes.
class ObjectLink : public ObjectRefTo<HitCircle> {
public:
    using ObjectRefTo<HitCircle>::ObjectRefTo;
    ~ObjectLink() override { set(nullptr); }
};

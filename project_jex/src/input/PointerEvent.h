#pragma once

#include <cstdint>

class JexBase;
class PointerEventManager;

// One pointer or keyboard event on its way through the object tree: a
// preview pass from the root down to the target's parent, the target, then a
// bubbling pass back up. Handlers return true to consume it.
class PointerEvent {
public:
    // Reference cleared, referrer notification, focus lost and gained, click,
    // drag, key press, pointer moved.
    enum Type {
        REFERENCE_CLEARED = 0,
        REFERRER_NOTIFICATION = 1,
        FOCUS_LOST = 2,
        FOCUS_GAINED = 3,
        CLICK = 4,
        DRAG = 5,
        KEY = 6,
        POINTER_MOVED = 7
    };

    int type = 0;
    JexBase* source = nullptr;
    JexBase* target = nullptr;
    PointerEventManager* sender = nullptr;
    int param1 = 0;
    // Carries an object or a reference for some types, so it is wide enough
    // for a pointer.
    uintptr_t param2 = 0;
};

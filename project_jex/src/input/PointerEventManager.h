#pragma once

#include "core/JexBase.h"
#include "core/ObjectRef.h"
#include "core/Vec3.h"
#include "input/PointerEvent.h"

class NetRole;

// Turns the pointer and the keyboard into events for engine objects. Once
// per frame, after the root context has ticked, it finds the object under the
// pointer, moves the focus to an object when the left button goes down on
// it, and sends click, drag, move and key events to the focused object.
// Every event takes the same road: the target's parent previews it from the
// root down, the target handles it, then the parent bubbles it up.
//
// The manager holds its focus, hover and role as references, so an object
// that goes away takes them with it.
class PointerEventManager : public JexBase {
public:
    PointerEventManager();
    ~PointerEventManager() override;

    // The root is the context that has just ticked.
    void update(JexBase* root);
    void setFocus(JexBase* object);
    // Delivers the event to the target, with this manager as its sender.
    void dispatchEvent(PointerEvent& event, JexBase* target);
    // dispatchEvent through the engine's manager. An engine built without
    // one, as headless tests build it, delivers the event on the same road
    // with no sender.
    static void dispatchThroughEngine(PointerEvent& event, JexBase* target);
    // A null target is replaced by the source.
    void sendEvent(int type, JexBase* source, JexBase* target);
    // The object is the focus or one of its ancestors.
    bool isFocusWithin(const JexBase* object) const;

    JexBase* focus() const { return _focus._target; }
    JexBase* hover() const { return _hover._target; }

    // Made the current role while the manager updates, when set.
    ObjectRefTo<NetRole> _role{this};
    Vec3 _pressPos;
    ObjectRef _focus{this};
    ObjectRef _hover{this};

private:
    static void deliver(PointerEvent& event);
    void deliverNew(int type, JexBase* target, uintptr_t param2);
    void routeButtonPress();
};

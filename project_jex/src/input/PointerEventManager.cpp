/*
 * Each frame refreshes the hover, drops a focus that can no longer take input, then turns button,
 * motion and key state into events. The press is routed before motion and keys, so a drag or key
 * event of the same frame already reaches the newly focused object. Each event goes through
 * deliver, whose handlers run synchronously and may stop it by returning true.
 */
#include "input/PointerEventManager.h"

#include "core/Jex.h"
#include "input/JexInput.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

namespace {

bool isBlocked(const JexBase* object) {
    return object && object->isInputBlocked();
}

}  // namespace

PointerEventManager::PointerEventManager() = default;

PointerEventManager::~PointerEventManager() = default;

void PointerEventManager::deliver(PointerEvent& event) {
    JexBase* target = event.target;
    if (!target) return;
    auto* parent = static_cast<JexBase*>(target->_parent);
    if (parent && parent->previewEvent(event)) return;
    // A target with bBlockInput set is skipped, yet its parent still gets the event to bubble.
    if (!target->bBlockInput && target->onEvent(event)) return;
    if (parent) parent->bubbleEvent(event);
}

void PointerEventManager::deliverNew(int type, JexBase* target, uintptr_t param2) {
    PointerEvent event;
    event.type = type;
    event.source = this;
    event.target = target;
    event.sender = this;
    event.param2 = param2;
    deliver(event);
}

void PointerEventManager::dispatchEvent(PointerEvent& event, JexBase* target) {
    event.sender = this;
    event.target = target;
    deliver(event);
}

void PointerEventManager::dispatchThroughEngine(PointerEvent& event, JexBase* target) {
    PointerEventManager* manager = JEX ? JEX->_pointerEventManager.get() : nullptr;
    if (manager) {
        manager->dispatchEvent(event, target);
        return;
    }
    // The sender stays as the caller left it, null in a fresh event.
    event.target = target;
    deliver(event);
}

void PointerEventManager::sendEvent(int type, JexBase* source, JexBase* target) {
    if (!target) target = source;
    if (!target) return;
    PointerEvent event;
    event.type = type;
    event.source = source;
    event.target = target;
    event.sender = this;
    deliver(event);
}

void PointerEventManager::setFocus(JexBase* object) {
    JexBase* old = focus();
    if (object == old) return;
    // The old object is told while it is still the focus, and param2 carries its successor, null
    // when the focus is just cleared.
    if (old) deliverNew(PointerEvent::FOCUS_LOST, old, reinterpret_cast<uintptr_t>(object));
    _focus.set(object);
    if (object) deliverNew(PointerEvent::FOCUS_GAINED, object, 0);
}

bool PointerEventManager::isFocusWithin(const JexBase* object) const {
    const JexBase* current = focus();
    return current && object && current->isWithin(object);
}

void PointerEventManager::update(JexBase* root) {
    JexInput* input = JEX->_input.get();
    if (_role._target && JEX->_network) THEROLE = _role.get();

    int skip = input->_keys[DIK_TAB] ? 1 : 0;
    _hover.set(root ? root->pickUnderPointer(skip) : nullptr);

    JexBase* current = focus();
    if (current && (current->bDetached || current->isInputBlocked())) setFocus(nullptr);

    // Only the change from up to down counts: current 1 with previous 0 routes a press, while a
    // held button (1, 1) does not.
    if (input->_mouseButtons[0] && !input->_prevMouseButtons[0]) routeButtonPress();

    const Vec3& delta = input->_mouseDelta;
    if (delta.x != 0.0f || delta.y != 0.0f || delta.z != 0.0f) {
        deliverNew(PointerEvent::POINTER_MOVED, focus() ? focus() : this, 0);
        // Without a focus, sendEvent replaces the null target with the source, so the manager
        // itself receives the drag.
        if (input->_mouseButtons[0]) sendEvent(PointerEvent::DRAG, this, focus());
    }

    if (input->getRepeatedKeyPress()) deliverNew(PointerEvent::KEY, focus() ? focus() : this, 0);

    if (JEX->_network) THEROLE = nullptr;
}

// The click goes out at the press: a press on an input-blocked object leaves
// the focus alone and clicks the old focus; a press on empty space clears it.
void PointerEventManager::routeButtonPress() {
    _pressPos = JEX->_input->_mousePos;
    JexBase* pressed = hover();
    if (pressed != focus() && !isBlocked(pressed)) setFocus(pressed);
    // Focus handlers have already run, so the click goes to whatever is focused now.
    sendEvent(PointerEvent::CLICK, this, focus());
}

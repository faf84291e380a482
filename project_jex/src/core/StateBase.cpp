/*
 * Runs a timed state number: setState stores a request, updateState counts it down, and both make
 * the change through enterState.
 */
#include "core/StateBase.h"

#include "core/FieldTable.h"
#include "core/Packet.h"

void StateBase::updateState(double t, double dt) {
    timeInState += dt;
    if (stateLeft <= 0.0) return;
    stateLeft -= dt;
    if (stateLeft <= 0.0) enterState(stateGoto);
}

void StateBase::declareStateFields(FieldTable& table) {
    table.add("state", 0, state);
    table.add("timeInState", 4, timeInState);
    table.add("stateLeft", 1, stateLeft);
    table.add("stateGoto", 1, stateGoto);
}

void StateBase::setState(int newState, double delay, bool bForce) {
    if (newState == stateGoto && !bForce) return;
    stateLeft = delay;
    stateGoto = newState;
    if (delay <= 0.0) enterState(newState);
}

void StateBase::serializeStateMachine(Packet& packet) {
    packet.doInt(state);
    packet.doHalfDouble(timeInState);
}

void StateBase::enterState(int newState) {
    state = newState;
    timeInState = 0.0;
    // Called last, with the state and its zeroed time in place, so an override may call setState
    // to chain another change without having it overwritten.
    onStateChange();
}

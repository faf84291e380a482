#include "core/StateBase.h"

#include "core/Packet.h"
#include "core/PropertyContainer.h"
#include "core/PropertyDouble.h"
#include "core/PropertyInt.h"

void StateBase::updateState(double t, double dt) {
    timeInState += dt;
    if (stateLeft <= 0.0) return;
    stateLeft -= dt;
    if (stateLeft <= 0.0) enterState(stateGoto);
}

void StateBase::addPropertiesTo(PropertyContainer* container) {
    container->addLast(new PropertyInt("state", 0, &state));
    container->addLast(new PropertyDouble("timeInState", 4, &timeInState));
    container->addLast(new PropertyDouble("stateLeft", 1, &stateLeft));
    container->addLast(new PropertyInt("stateGoto", 1, &stateGoto));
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

PropertyContainer* StateBase::buildPropertyTree() {
    auto* container = new PropertyContainer("StateBase", 0);
    StateBase::addPropertiesTo(container);
    return container;
}

void StateBase::enterState(int newState) {
    state = newState;
    timeInState = 0.0;
    onStateChange();
}

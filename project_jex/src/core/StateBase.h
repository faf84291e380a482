#pragma once

class Packet;
class FieldTable;

// A small timed state machine: a state number, the time spent in it and one
// pending change that the owner's tick counts down. Each class defines its
// own state numbers and reacts to entering a state in onStateChange.
class StateBase {
public:
    virtual ~StateBase() = default;
    // Counts the time in the state and runs the pending change down; the
    // overshoot of the tick that makes the change is dropped.
    virtual void updateState(double t, double dt);
    virtual void onStateChange() {}
    // Declares "state", "timeInState", "stateLeft" and "stateGoto".
    void declareStateFields(FieldTable& table);

    // Requests newState after delay seconds (at once for a delay of 0 or
    // less). Requesting the state already requested changes nothing unless
    // bForce is set, so a pending countdown is not restarted by repeats.
    void setState(int newState, double delay, bool bForce = false);
    // The state and the time in it; the pending change stays local.
    void serializeStateMachine(Packet& packet);

    int state = 0;
    double timeInState = 0.0;
    double stateLeft = 0.0;
    int stateGoto = 0;

private:
    void enterState(int newState);
};

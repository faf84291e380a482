#pragma once

#include "cutscenes/ContextCutscene.h"

class PropSpaceship;
class PropYolk;

// The winning ending after the final boss: the ship chases the fleeing yolk
// off the view, the fight is heard and replayed in slow motion, the victory
// music starts, and the ship flies home past Earth to a burger stand where
// the pilot orders one chicken dish after another while the camera drifts
// away.
class CutsceneWin : public ContextCutscene {
public:
    CutsceneWin();
    void tickContents(double t, double dt) override;

    ObjectRefTo<PropSpaceship> _ship{this};
    ObjectRefTo<PropYolk> _yolk{this};

private:
    // The three blasts of the fight, drawn behind the ship; the replay
    // runs them shorter and an octave lower.
    void blasts(bool bReplay);
    void thrust(float target, float rate);
    // A speech beep at a fixed volume, played out on its own channel.
    void fadingBeep(float volume);
};

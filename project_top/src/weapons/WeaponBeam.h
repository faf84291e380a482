#pragma once

#include "players/Weapon.h"

class BulletBeam;

// The base of the beam weapons: the beams are the weapon's children, built
// by each kind at every power-level change. A press switches every beam on,
// a release switches them off, and each shot pulses every beam and kicks
// the ship back; there is no fire call and no shot object.
class WeaponBeam : public Weapon {
    JEX_DECLARE_CLASS()

public:
    void shoot() override;
    void onTriggerPressed() override;
    void onTriggerReleased() override;

    // Senders of the switch calls and their bodies.
    void beamsOn();
    void beamsOff();
    void local_beamsOn();
    void local_beamsOff();

protected:
    // Releases the old beams; run before building a level's beams.
    void dropBeams();
    // Builds one beam of the class as every peer does, with the same UID
    // everywhere, and makes it a child of the weapon.
    template <class Beam>
    void addBeam(float x, float y, float coneHeading, float coneAngle, int amount, float thickness);

private:
    void addBuiltBeam(BulletBeam* beam, float x, float y, float coneHeading, float coneAngle,
                      int amount, float thickness);
    template <class F>
    void forEachBeam(F f);
};

template <class Beam>
void WeaponBeam::addBeam(float x, float y, float coneHeading, float coneAngle, int amount,
                         float thickness) {
    addBuiltBeam(new Beam, x, y, coneHeading, coneAngle, amount, thickness);
}

#pragma once

#include <memory>

#include "core/JexBase.h"
#include "core/ObjectRef.h"
#include "core/UColor.h"
#include "core/Vec3.h"

class Camera;

// A screen or a scene: its children are what it shows. It has its own camera,
// its own clock running at its own speed (optionally finishing after a set
// duration), an optional background and foreground object, an optional clear
// colour, and the pointer's position in its world.
class Context : public JexBase {
    JEX_DECLARE_CLASS()

public:
    Context();
    ~Context() override;

    // Ignores its arguments: the context computes its own clamped, scaled step.
    void tick(double t, double dt) override;
    void draw() override;

    virtual void update(double t, double dt) { tick(t, dt); }
    virtual void render() { draw(); }
    virtual void onActivate(bool bFirst) {}
    virtual void onDeactivate(bool bClosing) {}
    virtual void tickContents(double t, double dt) { JexBase::tick(t, dt); }
    virtual void drawContents() { JexBase::draw(); }

    // A point of other's world, seen on screen, taken into this context's world.
    Vec3 transformFrom(Context* other, const Vec3& point) const;
    // The input service's pointer at depth 0 in this world, and its change
    // since the last tick; without an input service the pointer stays put.
    void updateMouseWorld();

    bool bFinished = false;
    bool bDeleteWhenFinished = false;
    bool bEscapeCloses = true;
    bool bSkippable = false;
    bool bConfirmEscape = false;
    bool bShowPointer = true;
    bool bHideFps = false;
    double _duration = 0.0;
    UColor _clearColour;
    ObjectRefTo<JexBase> _background{this};
    ObjectRefTo<JexBase> _foreground{this};
    double _time = 0.0;
    double _dt = 0.0;
    double _timeScale = 1.0;
    Vec3 _mouseWorld;
    Vec3 _mouseWorldPrev;
    Vec3 _mouseWorldDelta;
    std::unique_ptr<Camera> _camera;
    bool bFirstActivation = true;
};

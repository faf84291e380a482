/*
 * Fills the backdrop with a starfield and lifts its camera by elapsed time, so the frame rate
 * doesn't change the speed.
 */
#include "widgets/ContextBackdrop.h"

#include "blend/BlenderCamera.h"
#include "widgets/Starfield.h"

ContextBackdrop::ContextBackdrop() {
    addChild(new Starfield(false));
}

ContextBackdrop::~ContextBackdrop() = default;

void ContextBackdrop::tickContents(double t, double dt) {
    ContextBlender::tickContents(t, dt);
    blenderCamera()->_restPosition.y += RISE_SPEED * float(dt);
}

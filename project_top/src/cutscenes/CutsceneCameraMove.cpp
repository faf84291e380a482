/*
 * The target shares the eye's x and y, so the view never tilts.
 */
#include "cutscenes/CutsceneCameraMove.h"

CutsceneCameraMove::CutsceneCameraMove(float x, float y, float depth) {
    _eye = Vec3(x, y, depth);
    _target = Vec3(x, y, 0.0f);
}

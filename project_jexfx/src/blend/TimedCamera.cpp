#include "blend/TimedCamera.h"

void TimedCamera::tick(double, double dt) {
    if (_progress >= 1.0f) return;
    _elapsed += dt;
    // A move without a positive duration arrives at once instead of
    // dividing by zero.
    const float progress = _duration > 0.0 ? float(_elapsed / _duration) : 1.0f;
    _progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
}

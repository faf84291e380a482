/*
 * Installs a BlenderCamera as the context's camera, which is what makes the accessor's unchecked
 * downcast valid.
 */
#include "blend/ContextBlender.h"

#include "blend/BlenderCamera.h"

JEX_REGISTER_CLASS_BY_NAME(ContextBlender, "ContextBlender", Context, Creation::SENT);

ContextBlender::ContextBlender() {
    _camera = std::make_unique<BlenderCamera>();
}

BlenderCamera* ContextBlender::blenderCamera() const {
    return static_cast<BlenderCamera*>(_camera.get());
}

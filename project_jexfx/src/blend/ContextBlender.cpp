#include "blend/ContextBlender.h"

#include "blend/BlenderCamera.h"

JEX_REGISTER_CLASS_BY_NAME(ContextBlender, "ContextBlender", Context,
                           newInstanceOf<ContextBlender, BasicLink>);

ContextBlender::ContextBlender() {
    delete _camera;
    _camera = new BlenderCamera();
}

BlenderCamera* ContextBlender::blenderCamera() const {
    return static_cast<BlenderCamera*>(_camera);
}

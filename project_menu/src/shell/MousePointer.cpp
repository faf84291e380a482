/*
 * Moves the pointer sprite to the current context's mouse position on each tick and turns the time
 * a button is held into a press level, which then picks the skin to show.
 */
#include "shell/MousePointer.h"

#include <algorithm>

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Context.h"
#include "gfx/Texture.h"
#include "input/JexInput.h"

namespace {

// The press animation runs fully in 1/8 s.
constexpr float kPressSpeed = 8.0f;

}  // namespace

// The pre-loader registers the texture before it builds the screen stack.
MousePointer::MousePointer() : _texture(findResource<Texture>("mousePointer")) {
    showFrame(0);
}

MousePointer::~MousePointer() = default;

void MousePointer::tick(double, double dt) {
    const Context* context = JEX ? JEX->_currentContext : nullptr;
    if (context) position = Vec3(context->_mouseWorld.x, context->_mouseWorld.y, 0.0f);
    updateVisuals();
    const float step = kPressSpeed * float(dt);
    // One level runs both ways, so letting go halfway plays back from that point; at 1/60 s a tick
    // it moves by about 0.133.
    _press = std::clamp(isButtonHeld() ? _press + step : _press - step, 0.0f, 1.0f);
    if (_texture->skins.empty()) return;
    // Rounds down: with five skins a press of 0.5 gives frame 2, and the last frame needs a full
    // 1.
    showFrame(int(_press * float(_texture->skins.size() - 1)));
}

bool MousePointer::isButtonHeld() {
    const JexInput* input = JEX ? JEX->_input.get() : nullptr;
    return input && (input->_mouseButtons[0] || input->_mouseButtons[1]);
}

void MousePointer::showFrame(int frame) {
    // Covers the constructor's call too, which doesn't check for an empty texture.
    if (frame >= int(_texture->skins.size())) return;
    Skin* frameSkin = _texture->skins[size_t(frame)].get();
    if (frameSkin != skin) set(frameSkin, nullptr, nullptr, nullptr);
}

/*
 * Runs a context's clock and draws it between its background and foreground. Both tick and draw
 * make the context the engine's current one while its own contents run, then restore the previous
 * one, so contexts can nest. The camera ticks before the contents and gets postTick after them.
 */
#include "gfx/Context.h"

#include "core/Jex.h"
#include "gfx/Camera.h"
#include "gfx/JexGraphics.h"
#include "input/JexInput.h"

JEX_REGISTER_CLASS_BY_NAME(Context, "Context", JexBase, Creation::NONE);

namespace {

// Sets the engine's current context for a scope and restores the previous one.
class CurrentContext {
public:
    explicit CurrentContext(Context* context) : _saved(JEX ? JEX->_currentContext : nullptr) {
        if (JEX) JEX->_currentContext = context;
    }
    ~CurrentContext() {
        if (JEX) JEX->_currentContext = _saved;
    }

private:
    Context* _saved;
};

}  // namespace

Context::Context() : _camera(std::make_unique<Camera>()) {}

Context::~Context() = default;

void Context::tick(double, double) {
    // The background runs before the clock moves on, so it gets the time and step of the previous
    // tick; the foreground gets the new ones.
    if (JexBase* background = _background.get()) background->tick(_time, _dt);
    {
        CurrentContext current(this);
        double step = JEX ? JEX->getDeltaTime() : 0.0;
        // The limit applies before the scale: a step of 0.5 with a limit of 0.1 and a scale of 2
        // advances the clock by 0.2.
        if (JEX && step > JEX->maxFrameDuration) step = JEX->maxFrameDuration;
        _dt = step * _timeScale;
        _time += _dt;
        // A duration of 0 means that the clock never finishes the context.
        if (_duration != 0.0 && _time > _duration) bFinished = true;
        if (_camera) {
            _camera->tick(_time, _dt);
            // This must follow the camera's tick, as the conversion uses the applied eye.
            updateMouseWorld();
        }
        tickContents(_time, _dt);
        if (_camera) _camera->postTick(_time, _dt);
    }
    if (JexBase* foreground = _foreground.get()) foreground->tick(_time, _dt);
}

void Context::draw() {
    if (JexBase* background = _background.get()) background->draw();
    {
        CurrentContext current(this);
        JexGraphics* graphics = JexGraphics::current();
        if (graphics && _clearColour.toWord() != 0) graphics->clear(_clearColour.toWord());
        float projection[16];
        if (graphics) graphics->getProjectionMatrix(projection);
        if (_camera && graphics) _camera->apply();
        drawContents();
        // The camera overwrote the projection, so the one found on entry is put back for whatever
        // is drawn next.
        if (graphics) graphics->setProjectionMatrix(projection);
    }
    if (JexBase* foreground = _foreground.get()) foreground->draw();
}

void Context::updateMouseWorld() {
    _mouseWorldPrev = _mouseWorld;
    if (JEX && JEX->_input) {
        const Vec3& pointer = JEX->_input->_mousePos;
        _mouseWorld = _camera->screenToWorld(pointer.x, pointer.y, 0.0f);
    }
    _mouseWorldDelta = Vec3(_mouseWorld.x - _mouseWorldPrev.x, _mouseWorld.y - _mouseWorldPrev.y,
                            _mouseWorld.z - _mouseWorldPrev.z);
}

Vec3 Context::transformFrom(Context* other, const Vec3& point) const {
    const Vec3 screen = other->_camera->worldToScreen(point.x, point.y, point.z);
    return _camera->screenToWorld(screen.x, screen.y, screen.z);
}

/*
 * Runs the screen stack: each tick drops finished screens from the top, activates a new top,
 * updates the two layers and that screen, and then handles its keys and any confirmation answer.
 * Closing is done in two stages: a screen is only marked finished during a tick and is unlinked at
 * the start of the next, so no screen is deleted while its own update runs. _topScreen holds the
 * screen of the current tick, while _activeScreen remembers which one was last told it is active.
 */
#include "shell/ContextManager.h"

#include "core/Jex.h"
#include "core/TimeKeeper.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/JexGraphics.h"
#include "gfx/VertexBuffer.h"
#include "input/JexInput.h"
#include "input/PointerEventManager.h"
#include "shell/Global.h"
#include "shell/MousePointer.h"
#include "shell/ScreenFader.h"

JEX_REGISTER_CLASS_BY_NAME(ContextManager, "ContextManager", Context, Creation::NONE);

namespace {

// The shown rate changes at most eight times a second, which keeps it readable.
constexpr double kFpsSamplePeriod = 0.125;
// Right-aligned, and not through the string cache: the text changes often.
constexpr int kFpsFlags = FontQuad::ALIGN_RIGHT | FontQuad::NO_CACHE;
constexpr float kFpsMargin = 2.0f;

JexInput* input() {
    return JEX ? JEX->_input.get() : nullptr;
}

// True only in the frame in which the key goes down, so a held key acts once. The range check
// comes first because key numbers may come from the settings and index both arrays.
bool isKeyPressed(const JexInput& keys, int32_t key) {
    if (key < 0 || key >= KEY_INDEX_COUNT) return false;
    return keys._keys[key] && !keys._prevKeys[key];
}

void clearPointerFocus() {
    if (JEX && JEX->_pointerEventManager) JEX->_pointerEventManager->setFocus(nullptr);
}

// Red-brown at 30 frames a second or fewer, green above 60, olive between.
uint32_t graphColour(int fps) {
    if (fps <= 30) return UColor(128, 0, 0, 255).toWord();
    if (fps > 60) return UColor(0, 128, 0, 255).toWord();
    return UColor(192, 192, 0, 255).toWord();
}

void setPoint(Vertex& v, float x, float y, uint32_t colour) {
    v = Vertex{};
    v.x = x;
    v.y = y;
    v.setColour(colour);
}

}  // namespace

// The two layers are deliberately not children of the stack: the last child is taken as the top
// screen, so a layer in the list would be run as one.
ContextManager::ContextManager()
    : _pointerLayer(new Context()),
      _mousePointer(new MousePointer()),
      _faderLayer(new Context()),
      _screenFader(new ScreenFader()) {
    _pointerLayer->addChild(_mousePointer);
    _faderLayer->addChild(_screenFader);
}

ContextManager::~ContextManager() {
    delete _pointerLayer;
    delete _faderLayer;
    while (_firstChild) unlinkChild(_firstChild);
}

void ContextManager::pushContext(Context* screen) {
    screen->bFinished = false;
    addChild(screen);
}

Context* ContextManager::getTopContext() const {
    return static_cast<Context*>(_lastChild);
}

JexBase* ContextManager::pickUnderPointer(int& skip) {
    Context* top = getTopContext();
    return top ? top->pickUnderPointer(skip) : nullptr;
}

// The order matters: finished screens go first, so that the activated top is one that still runs,
// and an empty stack returns before _topScreen is used. A screen pushed during the updates does
// not replace _topScreen until the next tick.
void ContextManager::tickContents(double t, double dt) {
    if (!removeFinishedScreens()) {
        bQuitRequest = true;
        return;
    }
    activateTop();
    if (JexInput* keys = input()) keys->bReleaseMouseAtEdge = _topScreen->bShowPointer;
    _pointerLayer->update(t, dt);
    _faderLayer->update(t, dt);
    _topScreen->update(t, dt);
    handleEscapeAndSkip();
    handleConfirmation();
}

bool ContextManager::removeFinishedScreens() {
    // Stops at the first unfinished screen, so a finished one below it waits until it is
    // uncovered.
    for (Context* top = getTopContext(); top; top = getTopContext()) {
        if (!top->bFinished) return true;
        unlinkChild(top);
        top->onDeactivate(true);
        clearPointerFocus();
        // Cleared before the delete, so that activateTop neither tells a removed screen that it is
        // covered nor takes the next one for already active.
        _activeScreen.set(nullptr);
        if (top->bDeleteWhenFinished) delete top;
    }
    return false;
}

// A new top fades in from whatever the fader showed.
void ContextManager::activateTop() {
    _topScreen = getTopContext();
    if (_topScreen == _activeScreen.get()) return;
    // False means covered but still on the stack; removal passes true.
    if (Context* covered = _activeScreen.get()) covered->onDeactivate(false);
    clearPointerFocus();
    _topScreen->onActivate(_topScreen->bFirstActivation);
    // Cleared after the call, so a screen that is uncovered later learns that this is not its
    // first activation.
    _topScreen->bFirstActivation = false;
    _screenFader->_target = 0.0f;
    _activeScreen.set(_topScreen);
}

void ContextManager::handleEscapeAndSkip() {
    const JexInput* keys = input();
    // A screen without bEscapeCloses cannot be skipped either, because this returns before
    // bSkippable is read. The null check also covers isSkipPressed, which uses the input without
    // testing it.
    if (!keys || !_topScreen->bEscapeCloses) return;
    if (isKeyPressed(*keys, DIK_ESCAPE)) {
        if (_topScreen->bConfirmEscape) {
            askForConfirmation();
        } else {
            _topScreen->bFinished = true;
        }
    }
    if (_topScreen->bSkippable && isSkipPressed()) _topScreen->bFinished = true;
}

// The box writes its answer into _confirmResult and becomes the top at the
// next tick.
void ContextManager::askForConfirmation() {
    pushContext(GLOBAL->createConfirmation(&_confirmResult));
}

// Either player's fire key, pressed in this frame, or any mouse button.
bool ContextManager::isSkipPressed() const {
    const JexInput& keys = *input();
    if (GLOBAL) {
        for (int32_t player = 0; player < HighScoreRecord::PLAYER_COUNT; ++player) {
            if (isKeyPressed(keys, GLOBAL->_settings.key(player, ACTION_FIRE))) return true;
        }
    }
    return keys.isMouseClicked();
}

// Only a yes is acted on: the screen that asked, right below the box, goes
// with it at the next tick.
void ContextManager::handleConfirmation() {
    // The answer is consumed at once, so one yes closes one screen. _topScreen is the box here, as
    // it was the screen updated in this tick, and its _prev is the screen that asked.
    if (_confirmResult != 0) return;
    _confirmResult = -1;
    if (_topScreen->_parent == this && _topScreen->_prev) {
        static_cast<Context*>(_topScreen->_prev)->bFinished = true;
    }
}

void ContextManager::drawContents() {
    // Asks the stack again instead of using _topScreen, so a screen pushed during the tick is
    // drawn even before its activation. The fader comes after the pointer and therefore covers it
    // too.
    Context* top = getTopContext();
    if (!top) return;
    top->render();
    if (top->bShowPointer) _pointerLayer->render();
    _faderLayer->render();
    if (!top->bHideFps && GLOBAL && GLOBAL->_settings.bShowFps) drawFps();
    if (JEX && (JEX->debugLevel & DEBUG_FRAME_GRAPH)) drawFrameTimeGraph();
}

void ContextManager::drawFps() {
    const double now = JEX && JEX->_timeKeeper ? JEX->_timeKeeper->now() : 0.0;
    // Without a clock, now stays 0 and never passes the first sample time, so JEX is not touched
    // inside the branch.
    if (now > _fpsNextSample) {
        _fpsNextSample = now + kFpsSamplePeriod;
        _fpsShown = float(JEX->_fps);
    }
    FontQuad* font = GLOBAL->_fontSmall;
    const JexGraphics* graphics = JexGraphics::current();
    if (!font || !graphics) return;
    font->drawTextAt(float(graphics->fovWidth) / 2 - kFpsMargin,
                     float(graphics->fovHeight) / 2 - kFpsMargin, 0.0f, kWhite, kFpsFlags,
                     formatString("%.1lf", double(_fpsShown)));
}

// The newest sample at the right edge, older ones leftwards, a quarter of
// the frame rate high, with the frame-rate limit as a red line.
void ContextManager::drawFrameTimeGraph() {
    JexGraphics* graphics = JEX->_graphics.get();
    if (!graphics) return;
    graphics->loadIdentity();
    const float right = float(graphics->fovWidth) / 2;
    const float bottom = -float(graphics->fovHeight) / 2;
    constexpr int kSize = Jex::FPS_HISTORY_SIZE;
    VertexBuffer strip(kSize);
    for (int i = 0; i < kSize; ++i) {
        // The second modulo keeps the index in range while fewer frames have passed than the
        // history holds: frame 3 with i = 5 gives -2, which becomes kSize - 2.
        const int position = ((JEX->_frameCount - i) % kSize + kSize) % kSize;
        const int sample = JEX->_fpsHistory[position];
        // Whole-number division, the same as for the limit below, so that both share one scale: 63
        // frames a second stand 15 units high.
        setPoint(strip.vertices[i], right - float(i), float(sample / 4) + bottom,
                 graphColour(sample));
    }
    VertexBuffer::countWrite();
    strip.draw(nullptr, PRIMITIVE_LINE_STRIP);
    const int32_t maxFps = GLOBAL ? GLOBAL->_settings.maxFps : 0;
    const float limit = float(maxFps / 4) + bottom;
    const uint32_t red = UColor(255, 0, 0, 255).toWord();
    VertexBuffer line(2);
    setPoint(line.vertices[0], right - float(kSize), limit, red);
    setPoint(line.vertices[1], right, limit, red);
    VertexBuffer::countWrite();
    line.draw(nullptr, PRIMITIVE_LINE_STRIP);
}

/*
 * Turns SDL events into keyboard, mouse and joystick state that stays steady for a frame.
 * handleEvent gathers events into pending values, and update then moves the current state to the
 * previous one and the pending state to the current one; a fresh press is found by comparing those
 * two. Events must therefore be handled before the update that is to show them. Joystick
 * directions and buttons are kept as further key indexes in the same arrays as the keys. While the
 * mouse is grabbed, relative motion drives a virtual pointer in the units of fovWidth and
 * fovHeight, with y growing upwards.
 */
#include "input/JexInput.h"

#include <cstring>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "files/MemoryIniFile.h"
#include "gfx/JexGraphics.h"

JEX_REGISTER_CLASS_BY_NAME(JexInput, "JexInput", JexInput, Creation::NONE);

namespace {

const char* const kJexInputSection = "JexInput";
constexpr float kWheelStep = 120.0f;
constexpr int kJoystickButtons = 32;

// The fatal report's input step: the player gets the system pointer back.
void releaseForReport() {
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    SDL_ShowCursor(SDL_ENABLE);
}

// Symbols that do not come in ranges, with the key that carries them.
struct KeyMapping {
    SDLKey sym;
    int key;
};

// Several symbols may share one key index: SDLK_COLON and SDLK_SEMICOLON both lead to
// DIK_SEMICOLON, so a release of either clears the same slot.
const KeyMapping kSingleKeys[] = {
    {SDLK_BACKSPACE, DIK_BACK},
    {SDLK_TAB, DIK_TAB},
    {SDLK_RETURN, DIK_RETURN},
    {SDLK_PAUSE, DIK_PAUSE},
    {SDLK_ESCAPE, DIK_ESCAPE},
    {SDLK_SPACE, DIK_SPACE},
    {SDLK_DELETE, DIK_DELETE},
    {SDLK_EXCLAIM, DIK_1},
    {SDLK_QUOTEDBL, DIK_2},
    {SDLK_HASH, DIK_3},
    {SDLK_DOLLAR, DIK_4},
    {SDLK_AMPERSAND, DIK_5},
    {SDLK_QUOTE, DIK_APOSTROPHE},
    {SDLK_LEFTPAREN, DIK_9},
    {SDLK_RIGHTPAREN, DIK_0},
    {SDLK_ASTERISK, DIK_8},
    {SDLK_PLUS, DIK_EQUALS},
    {SDLK_COMMA, DIK_COMMA},
    {SDLK_MINUS, DIK_MINUS},
    {SDLK_PERIOD, DIK_PERIOD},
    {SDLK_SLASH, DIK_SLASH},
    {SDLK_COLON, DIK_SEMICOLON},
    {SDLK_SEMICOLON, DIK_SEMICOLON},
    {SDLK_LESS, DIK_COMMA},
    {SDLK_EQUALS, DIK_EQUALS},
    {SDLK_GREATER, DIK_PERIOD},
    {SDLK_QUESTION, DIK_SLASH},
    {SDLK_AT, DIK_2},
    {SDLK_LEFTBRACKET, DIK_LBRACKET},
    {SDLK_BACKSLASH, DIK_BACKSLASH},
    {SDLK_RIGHTBRACKET, DIK_RBRACKET},
    {SDLK_CARET, DIK_6},
    {SDLK_UNDERSCORE, DIK_MINUS},
    {SDLK_BACKQUOTE, DIK_GRAVE},
    {SDLK_KP_PERIOD, DIK_DECIMAL},
    {SDLK_KP_DIVIDE, DIK_DIVIDE},
    {SDLK_KP_MULTIPLY, DIK_MULTIPLY},
    {SDLK_KP_MINUS, DIK_SUBTRACT},
    {SDLK_KP_PLUS, DIK_ADD},
    {SDLK_KP_ENTER, DIK_NUMPADENTER},
    {SDLK_KP_EQUALS, DIK_NUMPADEQUALS},
    {SDLK_UP, DIK_UP},
    {SDLK_DOWN, DIK_DOWN},
    {SDLK_RIGHT, DIK_RIGHT},
    {SDLK_LEFT, DIK_LEFT},
    {SDLK_INSERT, DIK_INSERT},
    {SDLK_HOME, DIK_HOME},
    {SDLK_END, DIK_END},
    {SDLK_PAGEUP, DIK_PRIOR},
    {SDLK_PAGEDOWN, DIK_NEXT},
    {SDLK_NUMLOCK, DIK_NUMLOCK},
    {SDLK_CAPSLOCK, DIK_CAPITAL},
    {SDLK_SCROLLOCK, DIK_SCROLL},
    {SDLK_RSHIFT, DIK_RSHIFT},
    {SDLK_LSHIFT, DIK_LSHIFT},
    {SDLK_RCTRL, DIK_RCONTROL},
    {SDLK_LCTRL, DIK_LCONTROL},
    {SDLK_RALT, DIK_RMENU},
    {SDLK_LALT, DIK_LMENU},
    {SDLK_RMETA, DIK_RMENU},
    {SDLK_LMETA, DIK_LMENU},
    {SDLK_LSUPER, DIK_LWIN},
    {SDLK_RSUPER, DIK_APPS},
    {SDLK_MODE, DIK_RMENU},
    {SDLK_PRINT, DIK_SYSRQ},
    {SDLK_SYSREQ, DIK_SYSRQ},
    {SDLK_BREAK, DIK_PAUSE},
};

// The letters in alphabetical order, as their scan codes lie on the keyboard.
const int kLetterKeys[26] = {DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I,
                             DIK_J, DIK_K, DIK_L, DIK_M, DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R,
                             DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z};
// Digit i sits at index i, so zero comes first, whereas its scan code follows that of 9.
const int kDigitKeys[10] = {DIK_0, DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9};
const int kKeypadKeys[10] = {DIK_NUMPAD0, DIK_NUMPAD1, DIK_NUMPAD2, DIK_NUMPAD3, DIK_NUMPAD4,
                             DIK_NUMPAD5, DIK_NUMPAD6, DIK_NUMPAD7, DIK_NUMPAD8, DIK_NUMPAD9};
const int kFunctionKeys[15] = {DIK_F1, DIK_F2,  DIK_F3,  DIK_F4,  DIK_F5,  DIK_F6,  DIK_F7, DIK_F8,
                               DIK_F9, DIK_F10, DIK_F11, DIK_F12, DIK_F13, DIK_F14, DIK_F15};

void clampAxis(float& value, float minimum, float maximum) {
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
}

// A window coordinate for the system pointer: 0 when negative, else cut to 16 bits.
Uint16 toWindowCoordinate(double value) {
    return value < 0.0 ? 0 : static_cast<Uint16>(static_cast<unsigned>(value));
}

}  // namespace

// The configuration must be read before the tracking flags are tested. The report hook is set
// before anything is grabbed, so a fatal error later in this constructor, such as a failed
// joystick start, can already give the pointer back.
JexInput::JexInput() {
    logComponent("JexInput", "Starting...");
    buildKeyMap();
    readConfiguration();
    ErrorManager::setInputHook(releaseForReport);
    if (bTrackKeyboard) {
        logComponent("JexInput", "Grabbing keyboard.");
        // Without this SDL 1.2 leaves keysym.unicode at 0, and neither the typed text nor the last
        // character would receive anything but backspace.
        SDL_EnableUNICODE(1);
    }
    if (bTrackMouse) {
        logComponent("JexInput", "Grabbing mouse.");
        // A zero position tells setMouseGrab to leave the virtual pointer where it is.
        setMouseGrab(true, Vec3(0.0f, 0.0f, 0.0f));
    }
    if (bTrackJoystick) openJoystick();
    logComponent("JexInput", "Started.");
}

JexInput::~JexInput() {
    ErrorManager::setInputHook(nullptr);
}

void JexInput::buildKeyMap() {
    // These loops rely on SDL numbering each group consecutively: SDLK_a + 2 is the symbol for C
    // and gets DIK_C. The DIK codes are not consecutive in that order, hence the tables.
    for (int i = 0; i < 26; ++i) _sdlKeyToKeyIndex[SDLK_a + i] = kLetterKeys[i];
    for (int i = 0; i < 10; ++i) _sdlKeyToKeyIndex[SDLK_0 + i] = kDigitKeys[i];
    for (int i = 0; i < 10; ++i) _sdlKeyToKeyIndex[SDLK_KP0 + i] = kKeypadKeys[i];
    for (int i = 0; i < 15; ++i) _sdlKeyToKeyIndex[SDLK_F1 + i] = kFunctionKeys[i];
    for (const KeyMapping& mapping : kSingleKeys) _sdlKeyToKeyIndex[mapping.sym] = mapping.key;
}

void JexInput::readConfiguration() {
    MemoryIniFile& config = *JEX->_config;
    bTrackKeyboard = config.getBool(kJexInputSection, "bTrackKeyboard", true);
    bTrackMouse = config.getBool(kJexInputSection, "bTrackMouse", true);
    bTrackJoystick = config.getBool(kJexInputSection, "bTrackJoystick", true);
    bSwapMouseButtons = config.getBool(kJexInputSection, "bSwapMouseButtons", false);
    _joystickDeadZone = config.getDouble(kJexInputSection, "joystickDeadZone", 0.2);
    _repeatRate = config.getDouble(kJexInputSection, "repeatRate", 0.1);
    _repeatDelay = config.getDouble(kJexInputSection, "repeatDelay", 0.25);
}

// The handle is not kept: joystick events arrive through the event queue.
void JexInput::openJoystick() {
    logComponent("JexInput", "Grabbing joystick.");
    // clang-format off
    JEX_ASSERT_TEXT(SDL_InitSubSystem(SDL_INIT_JOYSTICK)==0, SDL_GetError());
    // clang-format on
    const int count = SDL_NumJoysticks();
    logComponent("JexInput", formatString("System has %d joysticks.", count));
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_JoystickName(i);
        // SDL may return null for a name, which must not reach %s.
        logComponent("JexInput", formatString("\tJoystick %i: %s", i, name ? name : ""));
    }
    if (count < 1) return;
    logComponent("JexInput", "Opening joystick 0.");
    // SDL delivers axis and button events only for a joystick that has been opened, so device 0 is
    // the only one heard. If it cannot be opened, the input system carries on without it.
    SDL_Joystick* joystick = SDL_JoystickOpen(0);
    if (!joystick) {
        logComponent("JexInput", "Failed.");
        return;
    }
    logComponent("JexInput",
                 formatString("SDL_JoystickNumAxes: %d", SDL_JoystickNumAxes(joystick)));
    logComponent("JexInput",
                 formatString("SDL_JoystickNumBalls: %d", SDL_JoystickNumBalls(joystick)));
    logComponent("JexInput",
                 formatString("SDL_JoystickNumHats: %d", SDL_JoystickNumHats(joystick)));
    logComponent("JexInput",
                 formatString("SDL_JoystickNumButtons: %d", SDL_JoystickNumButtons(joystick)));
}

// Needs the graphics object to exist, as its field of view sets the area. The array holds left,
// bottom, right and top, and the pointer starts in the middle.
void JexInput::resetMouseArea() {
    const JexGraphics* graphics = JEX->_graphics.get();
    _mouseArea[0] = 0.0f;
    _mouseArea[1] = 0.0f;
    _mouseArea[2] = static_cast<float>(graphics->fovWidth);
    _mouseArea[3] = static_cast<float>(graphics->fovHeight);
    _mousePos = Vec3(static_cast<float>(graphics->fovWidth / 2),
                     static_cast<float>(graphics->fovHeight / 2), 0.0f);
}

int JexInput::keyIndexOf(int sdlKey) const {
    // Index 0 means no key, and callers test for it before they touch the key arrays.
    return sdlKey >= 0 && sdlKey < SDLK_LAST ? _sdlKeyToKeyIndex[sdlKey] : 0;
}

void JexInput::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            onKeyDown(event.key.keysym);
            break;
        case SDL_KEYUP:
            // An unmapped symbol gives 0 and is skipped, so it does not write to slot 0.
            if (int key = keyIndexOf(event.key.keysym.sym)) _pendingKeys[key] = 0;
            break;
        case SDL_MOUSEMOTION:
            onMouseMotion(event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            onMouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_JOYAXISMOTION:
            if (bTrackJoystick) onJoystickAxis(event.jaxis);
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            // The bound keeps a higher button number from writing past the 32 slots reserved from
            // DIK_JOYBUTTON0 on.
            if (bTrackJoystick && event.jbutton.button < kJoystickButtons) {
                _pendingKeys[DIK_JOYBUTTON0 + event.jbutton.button] =
                    event.type == SDL_JOYBUTTONDOWN;
            }
            break;
        default:
            break;
    }
}

void JexInput::onKeyDown(const SDL_keysym& key) {
    // Text is queued before the key lookup, so a symbol without a key index still produces its
    // character.
    queueTyped(key);
    const int index = keyIndexOf(key.sym);
    if (index == 0) return;
    _pendingKeys[index] = 1;
    // A character outside ASCII still marks its key as down, but leaves the last key and its
    // character as they were.
    if (key.unicode > 127) return;
    _lastKey = index;
    _lastChar = key.sym == SDLK_BACKSPACE ? 8 : static_cast<uint8_t>(key.unicode & 0x7F);
}

void JexInput::queueTyped(const SDL_keysym& key) {
    // Backspace is always queued as 8, whatever SDL reports for it. Keys without a character and
    // those outside ASCII give 0 and add nothing; once MAX_TYPED characters wait, further ones are
    // dropped until the next update.
    const char typed = key.sym == SDLK_BACKSPACE ? 8 : key.unicode <= 127 ? char(key.unicode) : 0;
    if (typed == 0 || _pendingTypedLength == MAX_TYPED) return;
    _pendingTyped[_pendingTypedLength++] = typed;
    _pendingTyped[_pendingTypedLength] = '\0';
}

// While grabbed the system pointer is warped back to the window centre after
// every move; the motion event of that warp lands exactly on the centre and
// carries no movement of the player's.
void JexInput::onMouseMotion(const SDL_MouseMotionEvent& motion) {
    if (!bMouseGrabbed) return;
    const JexGraphics* graphics = JEX->_graphics.get();
    // setMouseGrab sets bIgnoreNextMotion, so the first motion event after a grab is dropped; its
    // jump from the old pointer position would otherwise count as movement.
    if (!bIgnoreNextMotion && graphics) {
        const int centreX = graphics->screenWidth / 2;
        const int centreY = graphics->screenHeight / 2;
        if (motion.x != centreX || motion.y != centreY) {
            _pendingMouseDelta.x += motion.xrel;
            // SDL counts y downwards while the virtual pointer counts it upwards, so the sign is
            // turned.
            _pendingMouseDelta.y -= motion.yrel;
            SDL_WarpMouse(static_cast<Uint16>(centreX), static_cast<Uint16>(centreY));
        }
    }
    bIgnoreNextMotion = 0;
}

void JexInput::onMouseButton(uint8_t button, bool down) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            // Slot 0 is left, 1 is right and 2 is middle, which does not follow SDL's numbering. A
            // swap of left and right is applied later, in advanceMouse.
            _pendingMouseButtons[0] = down;
            break;
        case SDL_BUTTON_MIDDLE:
            _pendingMouseButtons[2] = down;
            break;
        case SDL_BUTTON_RIGHT:
            _pendingMouseButtons[1] = down;
            break;
        case SDL_BUTTON_WHEELUP:
            // SDL reports each wheel notch as a press and a release. Counting the press alone
            // gives one step per notch.
            if (down) _pendingMouseDelta.z += kWheelStep;
            break;
        case SDL_BUTTON_WHEELDOWN:
            if (down) _pendingMouseDelta.z -= kWheelStep;
            break;
        default:
            break;
    }
}

void JexInput::onJoystickAxis(const SDL_JoyAxisEvent& axis) {
    // Scales the signed 16-bit axis to the range from -1 to just below 1. With a dead zone of 0.2,
    // a reading of 6553 gives 0.19998 and counts as centred, while 6554 gives 0.20001 and presses
    // the positive direction.
    const float value = axis.value * (1.0f / 32768.0f);
    int positive;
    int negative;
    if (axis.axis == 0) {
        positive = DIK_JOYRIGHT;
        negative = DIK_JOYLEFT;
    } else if (axis.axis == 1) {
        positive = DIK_JOYDOWN;
        negative = DIK_JOYUP;
    } else {
        return;
    }
    if (value > _joystickDeadZone) {
        _pendingKeys[positive] = 1;
    } else if (value < -_joystickDeadZone) {
        _pendingKeys[negative] = 1;
    } else {
        _pendingKeys[positive] = 0;
        _pendingKeys[negative] = 0;
    }
}

// Pairs are tested before single modifiers, since a pair would otherwise be reported as just one
// of its keys. When all three are held, the first test wins and the result is MODIFIER_CTRL_ALT.
int JexInput::modifierStateOf(const uint8_t keys[KEY_INDEX_COUNT]) {
    const bool shift = keys[DIK_LSHIFT] || keys[DIK_RSHIFT];
    const bool ctrl = keys[DIK_LCONTROL] || keys[DIK_RCONTROL];
    const bool alt = keys[DIK_LMENU] || keys[DIK_RMENU];
    if (ctrl && alt) return MODIFIER_CTRL_ALT;
    if (ctrl && shift) return MODIFIER_CTRL_SHIFT;
    if (shift && alt) return MODIFIER_SHIFT_ALT;
    if (shift) return MODIFIER_SHIFT;
    if (ctrl) return MODIFIER_CTRL;
    if (alt) return MODIFIER_ALT;
    return MODIFIER_NONE;
}

// Meant to run once per frame: a second call without new events makes the previous keys equal to
// the current ones, and fresh presses vanish.
void JexInput::update() {
    // An expired timer is restarted only at the next update, so getRepeatedKeyPress sees it at or
    // below zero for the frame in between.
    if (_repeatTimer <= 0.0) _repeatTimer = _repeatRate;
    _repeatTimer -= JEX->getDeltaTime();
    if (bTrackKeyboard) {
        // The current keys must be saved before they are overwritten. The pending keys are copied
        // and not cleared, because a held key has to stay down until its release event arrives.
        memcpy(_prevKeys, _keys, sizeof(_keys));
        memcpy(_keys, _pendingKeys, sizeof(_keys));
        _modifierState = modifierStateOf(_keys);
        // The extra byte is the terminator, so an empty queue also clears the text of the last
        // frame.
        memcpy(_typed, _pendingTyped, size_t(_pendingTypedLength) + 1);
    }
    // Typed text is used up even when the keyboard is not tracked, so it cannot pile up.
    _pendingTypedLength = 0;
    _pendingTyped[0] = '\0';
    if (bTrackMouse && bMouseGrabbed) advanceMouse();
}

void JexInput::advanceMouse() {
    const float scaling = static_cast<float>(JEX->hardwareMouseScaling);
    const float sensitivity = static_cast<float>(_mouseSensitivity);
    _mouseDelta = Vec3(_pendingMouseDelta.x * sensitivity * scaling,
                       _pendingMouseDelta.y * sensitivity * scaling,
                       _pendingMouseDelta.z * sensitivity * scaling);
    // Motion is relative and must be applied once only, unlike the button states below, which
    // persist until their next event.
    _pendingMouseDelta = Vec3();
    _mousePos =
        Vec3(_mousePos.x + _mouseDelta.x, _mousePos.y + _mouseDelta.y, _mousePos.z + _mouseDelta.z);

    const bool bWindowed = JEX->_graphics && !JEX->_graphics->bFullScreen;
    const bool bOutside = _mousePos.x < _mouseArea[0] || _mousePos.x > _mouseArea[2] ||
                          _mousePos.y < _mouseArea[1] || _mousePos.y > _mouseArea[3];
    // This must come before the clamping: the release puts the system pointer at the virtual
    // position, and the unclamped one lets it continue past the edge the player crossed. It also
    // zeroes the movement of this frame.
    if (bWindowed && bReleaseMouseAtEdge && bOutside) setMouseGrab(false, Vec3());
    clampAxis(_mousePos.x, _mouseArea[0], _mouseArea[2]);
    clampAxis(_mousePos.y, _mouseArea[1], _mouseArea[3]);

    memcpy(_prevMouseButtons, _mouseButtons, sizeof(_mouseButtons));
    memcpy(_mouseButtons, _pendingMouseButtons, sizeof(_mouseButtons));
    // Only the current state is swapped. The previous state was copied from an already swapped one
    // and the pending state keeps the physical order, so comparing the two frames stays
    // consistent.
    if (bSwapMouseButtons) {
        const uint8_t left = _mouseButtons[0];
        _mouseButtons[0] = _mouseButtons[1];
        _mouseButtons[1] = left;
    }
}

// Asking for the state already in force does nothing. When grabbing, windowPos is the place in the
// window where the virtual pointer should start; when releasing, it is not used.
void JexInput::setMouseGrab(bool grab, const Vec3& windowPos) {
    if (grab == static_cast<bool>(bMouseGrabbed)) return;
    if (!grab) {
        // Cleared before the warp below, so that onMouseMotion ignores the motion event which the
        // warp causes.
        bMouseGrabbed = 0;
        _mouseDelta = Vec3();
        SDL_WM_GrabInput(SDL_GRAB_OFF);
        SDL_ShowCursor(SDL_ENABLE);
        warpToVirtualPointer();
        return;
    }
    _mouseDelta = Vec3();
    // Drops what was gathered before the grab, including wheel steps, which are counted even while
    // the mouse is free.
    _pendingMouseDelta = Vec3();
    bMouseGrabbed = 1;
    bIgnoreNextMotion = 1;
    SDL_WM_GrabInput(SDL_GRAB_ON);
    SDL_ShowCursor(SDL_DISABLE);
    const JexGraphics* graphics = JEX->_graphics.get();
    if (!graphics || (windowPos.x == 0.0f && windowPos.y == 0.0f && windowPos.z == 0.0f)) return;
    // Scales from window pixels to the field of view and turns y over. With an 800 by 600 screen
    // and a field of view of 640 by 480, the window position (400, 150) becomes (320, 360).
    const float x = windowPos.x * graphics->fovWidth / graphics->screenWidth;
    const float y =
        (graphics->screenHeight - windowPos.y) * graphics->fovHeight / graphics->screenHeight;
    _mousePos = Vec3(static_cast<float>(static_cast<int>(x)),
                     static_cast<float>(static_cast<int>(y)), 0.0f);
}

// The system pointer reappears where the virtual one was.
void JexInput::warpToVirtualPointer() {
    const JexGraphics* graphics = JEX->_graphics.get();
    if (!graphics) return;
    // The inverse of the conversion in setMouseGrab: with those same sizes, (320, 360) goes back
    // to (400, 150).
    const double x = double(_mousePos.x) * graphics->screenWidth / graphics->fovWidth;
    const double y =
        graphics->screenHeight - double(_mousePos.y) * graphics->screenHeight / graphics->fovHeight;
    SDL_WarpMouse(toWindowCoordinate(x), toWindowCoordinate(y));
}

// When several keys go down in the same frame, the one with the lowest index is returned. Joystick
// directions and buttons count as keys here.
int JexInput::getNewKeyPress() const {
    for (int key = 0; key < KEY_INDEX_COUNT; ++key) {
        if (_keys[key] && !_prevKeys[key]) return key;
    }
    return 0;
}

// A fresh press is returned at once and starts the longer delay; after that the held key comes
// back at the repeat rate. With a delay of 0.25, a rate of 0.1 and frames of 0.04 seconds, the
// first repeat comes at the seventh update after the press and later ones at every third.
int JexInput::getRepeatedKeyPress() {
    const int pressed = getNewKeyPress();
    if (pressed) {
        _repeatKey = pressed;
        _repeatTimer = _repeatDelay;
        return pressed;
    }
    // Only the key pressed last repeats, and not once it has been released.
    return _keys[_repeatKey] && _repeatTimer <= 0.0 ? _repeatKey : 0;
}

int JexInput::getKeyAscii(int key) const {
    // Only the last key pressed has a known character; any other key gives 0, as do indexes above
    // 255.
    return key != 0 && key <= 255 && key == _lastKey ? _lastChar : 0;
}

// True only in the frame where a button goes down, not while it is held.
bool JexInput::isMouseClicked() const {
    for (int b = 0; b < MOUSE_BUTTONS; ++b) {
        if (_mouseButtons[b] && !_prevMouseButtons[b]) return true;
    }
    return false;
}

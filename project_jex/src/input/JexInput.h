#pragma once

#include <SDL.h>

#include <cstdint>

#include "core/RuntimeClass.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "input/KeyIndex.h"

// Keyboard, mouse and joystick as per-frame state that the whole program
// polls. SDL events land in pending tables as they arrive; once per frame
// update makes them current, so every reader of a frame sees the same pair of
// current and previous tables and a press counts in exactly one frame.
//
// Keys of every device share one numbering (KeyIndex). The mouse moves a
// virtual pointer in the graphics device's logical units, y upwards, while
// the mouse is grabbed; the system pointer is then kept at the window centre.
class JexInput {
public:
    static constexpr int MOUSE_BUTTONS = 4;
    // Characters one frame keeps; more typed within a frame are dropped.
    static constexpr int MAX_TYPED = 63;

    // Reads [JexInput] of the engine's configuration and takes the keyboard,
    // the mouse and the joystick as configured there.
    JexInput();
    JexInput(const JexInput&) = delete;
    JexInput& operator=(const JexInput&) = delete;
    static RuntimeClass classInfo;
    virtual RuntimeClass* getClass() const { return &classInfo; }
    virtual ~JexInput();

    // The pointer area becomes the graphics field of view, the pointer its centre.
    void resetMouseArea();
    void handleEvent(const SDL_Event& event);
    void update();
    // windowPos is in window pixels, y downwards; (0, 0, 0) grabs without
    // moving the virtual pointer.
    void setMouseGrab(bool grab, const Vec3& windowPos);

    // The lowest key pressed in this frame, 0 for none.
    int getNewKeyPress() const;
    // getNewKeyPress with auto-repeat of the last pressed key; one caller
    // per frame, since it advances the repeat.
    int getRepeatedKeyPress();
    int getKeyAscii(int key) const;
    // The characters typed since the previous frame, in the order the keys
    // went down (Backspace 8, Return 13), zero-terminated. Unlike the key
    // tables it keeps a press released within the frame and every one of
    // several presses in one frame, so text entry reads it.
    const char* typedText() const { return _typed; }
    bool isMouseClicked() const;

    static int modifierStateOf(const uint8_t keys[KEY_INDEX_COUNT]);
    // The key number of an SDL key symbol; 0 for unmapped symbols.
    int keyIndexOf(int sdlKey) const;

    int _modifierState = MODIFIER_NONE;
    UString _keyNames[KEY_INDEX_COUNT];
    // Minimum x, minimum y, maximum x, maximum y.
    float _mouseArea[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    double _mouseSensitivity = 1.0;
    Vec3 _mousePos;
    Vec3 _mouseDelta;
    double _repeatRate = 0.1;
    double _repeatDelay = 0.25;
    uint8_t bReleaseMouseAtEdge = 0;
    uint8_t bSwapMouseButtons = 0;
    uint8_t bTrackKeyboard = 1;
    uint8_t bTrackMouse = 1;
    uint8_t bMouseGrabbed = 0;
    uint8_t bTrackJoystick = 1;
    uint8_t _keys[KEY_INDEX_COUNT] = {};
    uint8_t _prevKeys[KEY_INDEX_COUNT] = {};
    uint8_t _mouseButtons[MOUSE_BUTTONS] = {};
    uint8_t _prevMouseButtons[MOUSE_BUTTONS] = {};
    double _joystickDeadZone = 0.2;
    double _repeatTimer = 0.0;
    int _repeatKey = 0;
    int _lastKey = 0;
    uint8_t _lastChar = 0;
    uint8_t _pendingKeys[KEY_INDEX_COUNT] = {};
    Vec3 _pendingMouseDelta;
    uint8_t _pendingMouseButtons[MOUSE_BUTTONS] = {};
    uint8_t bIgnoreNextMotion = 0;
    char _typed[MAX_TYPED + 1] = {};
    char _pendingTyped[MAX_TYPED + 1] = {};
    int _pendingTypedLength = 0;
    int _sdlKeyToKeyIndex[SDLK_LAST] = {};

private:
    void buildKeyMap();
    void readConfiguration();
    void openJoystick();
    void onKeyDown(const SDL_keysym& key);
    void queueTyped(const SDL_keysym& key);
    void onMouseMotion(const SDL_MouseMotionEvent& motion);
    void onMouseButton(uint8_t button, bool down);
    void onJoystickAxis(const SDL_JoyAxisEvent& axis);
    void advanceMouse();
    void warpToVirtualPointer();
};

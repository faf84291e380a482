#include "widgets/MenuKeyBinding.h"

#include <algorithm>

#include "input/JexInput.h"
#include "input/KeyIndex.h"
#include "shell/Global.h"

MenuKeyBinding::MenuKeyBinding(float x, float y, float z, const UString& caption,
                               const UString& hint, int32_t* binding)
    : MenuItem(x, y, z, caption, hint), _target(binding) {}

MenuKeyBinding::~MenuKeyBinding() = default;

void MenuKeyBinding::tick(double t, double dt) {
    MenuItem::tick(t, dt);
    const JexInput* in = input();
    if (bDisabled || !bHovered || !in) return;
    const int key = in->getNewKeyPress();
    if (key == DIK_NONE || key == DIK_ESCAPE) return;
    bind(key);
}

void MenuKeyBinding::bind(int32_t key) {
    if (GLOBAL) {
        HighScoreFile& settings = GLOBAL->_settings;
        for (int32_t& other : settings.keys) {
            if (other == key) other = DIK_NONE;
        }
        if (settings.chatKey == key) settings.chatKey = DIK_NONE;
    }
    *_target = key;
}

void MenuKeyBinding::renderValue(const Vec3& point) {
    const JexInput* in = input();
    if (!in) return;
    drawValueText(point, in->_keyNames[std::clamp(*_target, 0, KEY_INDEX_COUNT - 1)]);
}

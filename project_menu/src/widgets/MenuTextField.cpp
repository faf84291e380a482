#include "widgets/MenuTextField.h"

#include <algorithm>
#include <cstring>

#include "gfx/FontQuad.h"
#include "input/JexInput.h"

const char MenuTextField::ALLOWED_CHARS[] =
    "!\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_'abcdefghijklmnopqrstuvwxyz{|} ";

MenuTextField::MenuTextField(float x, float y, float z, const UString& caption, const UString& hint,
                             char* buffer, int32_t maxLength)
    : MenuItem(x, y, z, caption, hint),
      _allowedChars(ALLOWED_CHARS),
      _maxLength(std::max(maxLength, 0)),
      _buffer(buffer) {
    if (_buffer) _text = UString(_buffer, strnlen(_buffer, size_t(_maxLength)));
}

MenuTextField::~MenuTextField() = default;

void MenuTextField::tick(double t, double dt) {
    MenuItem::tick(t, dt);
    if (bDisabled || !bHovered) {
        bCursorVisible = false;
        return;
    }
    if (const JexInput* in = input()) {
        for (const char* typed = in->typedText(); *typed; ++typed) type(*typed);
    }
    copyToBuffer();
    bCursorVisible = int64_t(t * CURSOR_BLINK_RATE) % 2 == 0;
}

void MenuTextField::type(int character) {
    if (character == '\b') {
        if (!_text.isEmpty()) _text.erase(_text.length() - 1);
        return;
    }
    if (character == 0) return;
    if (int32_t(_text.length()) < _maxLength &&
        _allowedChars.find(char(character)) != UString::npos)
        _text += char(character);
    onCharTyped();
}

void MenuTextField::copyToBuffer() const {
    if (!_buffer) return;
    std::memcpy(_buffer, _text.data(), _text.length());
    _buffer[_text.length()] = '\0';
}

void MenuTextField::renderValue(const Vec3& point) {
    if (!_font) return;
    int width = 0;
    int height = 0;
    _font->measureText(_text + "_", width, height);
    const Vec3 start(point.x - float(width / 2), point.y, point.z);
    drawText(_font, start, FontQuad::ALIGN_HALF_LINE_DOWN, bCursorVisible ? _text + "_" : _text,
             false);
}

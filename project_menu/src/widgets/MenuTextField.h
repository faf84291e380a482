#pragma once

#include <cstdint>

#include "widgets/MenuItem.h"

// A short text edited while the pointer rests on the field (or always, with
// bForceHover) and the field is enabled: typed characters of the allowed set
// are appended up to the maximum length, backspace removes the last one, and
// after every such tick the text is copied into the owner's buffer with a
// terminating zero. The cursor "_" blinks four times a second with the
// screen's clock. Never activates.
class MenuTextField : public MenuItem {
public:
    // The buffer is borrowed and holds maxLength + 1 bytes. The field starts
    // with its text, read up to a zero byte but never more than maxLength
    // bytes, so the buffer need not be terminated.
    MenuTextField(float x, float y, float z, const UString& caption, const UString& hint,
                  char* buffer, int32_t maxLength);
    ~MenuTextField() override;

    void tick(double t, double dt) override;
    // The text starts at the same place whether or not the cursor shows.
    void renderValue(const Vec3& position) override;
    // After every typed character other than backspace, added or not.
    virtual void onCharTyped() {}

    // The printable characters "!" to "}" with a second apostrophe in place
    // of the grave accent, then the space: 94 characters.
    static const char ALLOWED_CHARS[];
    // A typing cursor's phases per second, shown, hidden, shown...: 1/8 s each.
    static constexpr double CURSOR_BLINK_RATE = 8.0;

    UString _allowedChars;
    UString _text;
    int32_t _maxLength;
    char* _buffer;
    bool bCursorVisible = false;

private:
    void type(int character);
    void copyToBuffer() const;
};

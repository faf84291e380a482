#pragma once

#include "core/UString.h"
#include "shell/ContextMenuScreen.h"

class MenuButton;
class TextBox;

// The name entry, drawn over the screen beneath it: the player types a name
// of up to 15 characters (Backspace takes the last one back) behind a
// blinking cursor, and Enter or OK makes it a new profile, which becomes the
// current one, and switches the in-game help on. Escape does nothing here:
// the only way out is a name.
class ContextPlayerName : public ContextMenuScreen {
public:
    static constexpr size_t MAX_NAME_LENGTH = 15;
    // The characters a name may hold: the space and "!" to "}" without the
    // backquote.
    static const char NAME_CHARACTERS[];

    ContextPlayerName();
    ~ContextPlayerName() override;

    void tickContents(double t, double dt) override;
    // The screen beneath, then the panel, the name and OK.
    void drawContents() override;

    static bool isNameCharacter(int ch);

    MenuButton* _okButton = nullptr;
    TextBox* _nameText = nullptr;
    UString _name;

private:
    // What _nameText shows, so that it is rebuilt only when it changes.
    UString _shownName;
    bool bCursorShown = false;

    // Backspace, or one more character when it is allowed and there is room.
    void type(int ch);
    // Centres the name with its cursor, whether the cursor shows or not, and
    // blinks the cursor.
    void placeName(double t);
};

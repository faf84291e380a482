/*
 * Edits a name and turns it into a profile. On a tick, typed characters go through type(), which
 * changes _name; placeName() then mirrors _name into the text box, and last comes the test for OK
 * or Enter. The order matters, because the button's state and that test must see the name as it
 * stands after this tick's typing.
 */
#include "screens/ContextPlayerName.h"

#include <cstring>

#include "audio/Sound.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/FramePanel.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MenuTextField.h"

const char ContextPlayerName::NAME_CHARACTERS[] =
    "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_'"
    "abcdefghijklmnopqrstuvwxyz{|} ";

namespace {

constexpr float kPanelWidth = 640.0f;
constexpr float kPanelHeight = 256.0f;
constexpr float kNameY = 50.0f;
constexpr float kOkY = -80.0f;
constexpr int kOkWidth = 160;
// The text starts at its x: no adjustment either way.
constexpr int kNameFlags = 2;
// Backspace pops an octave higher.
constexpr float kBackspacePitch = 2.0f;
const char kCursor[] = "_";

Sound* pop() {
    return findResource<Sound>("pop");
}

}  // namespace

ContextPlayerName::ContextPlayerName() {
    bEscapeCloses = false;
    bDeleteWhenFinished = true;
    pop()->play();
    addChild(new FramePanel(0.0f, 0.0f, 0.0f, MenuScreenLayout::text(TEXT_ENTERYOURNAME),
                            kPanelWidth, kPanelHeight, true));
    _nameText = new TextBox(0.0f, kNameY, 0.0f, UString(), GLOBAL->_fontLarge, kWhite);
    addChild(_nameText);
    _nameText->bShadow = false;
    _nameText->fontFlags = kNameFlags;
    _okButton = new MenuButton(0.0f, kOkY, 0.0f, MenuScreenLayout::text(TEXT_OK), UString());
    addChild(_okButton);
    _okButton->setWidth(kOkWidth);
}

ContextPlayerName::~ContextPlayerName() = default;

bool ContextPlayerName::isNameCharacter(int ch) {
    // strchr also finds the terminating zero, so without the first test 0 would count as a name
    // character. Negative values, which bytes above 127 become where char is signed, are turned
    // away too.
    return ch > 0 && std::strchr(NAME_CHARACTERS, ch) != nullptr;
}

void ContextPlayerName::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    const JexInput* input = JEX->_input.get();
    bool bEntered = false;
    // Characters behind an Enter that completes the name are dropped: "Al", Enter and "x" typed
    // into an empty name in one tick leave "Al". Enter on an empty name is ignored and reading
    // goes on.
    for (const char* typed = input ? input->typedText() : ""; *typed && !bEntered; ++typed) {
        bEntered = *typed == '\r' && !_name.isEmpty();
        type(*typed);
    }
    placeName(t);
    _okButton->bDisabled = _name.isEmpty();
    if (_name.isEmpty()) return;
    const bool bClicked = _okButton->bHovered && input && input->isMouseClicked();
    if (bClicked || bEntered) {
        GLOBAL->_profiles.add(_name);
        GLOBAL->_settings.bInGameHelp = 1;
        bFinished = true;
    }
}

void ContextPlayerName::type(int ch) {
    if (ch == '\b') {
        if (_name.isEmpty()) return;
        pop()->playAtPitch(kBackspacePitch);
        _name.erase(_name.length() - 1);
    } else if (ch != 0 && _name.length() < MAX_NAME_LENGTH && isNameCharacter(ch)) {
        pop()->play();
        _name += char(ch);
    }
}

void ContextPlayerName::placeName(double t) {
    const bool bCursor = int(t * MenuTextField::CURSOR_BLINK_RATE) % 2 == 0;
    if (_name == _shownName && bCursor == bCursorShown && !_nameText->text.isEmpty()) return;
    UString& shown = _nameText->text;
    shown = _name;
    shown += kCursor;
    int width = 0;
    int height = 0;
    // Measured while the cursor is still in the string, so the name does not shift sideways as the
    // cursor blinks. A width of 101 is halved as an integer to 50, and the text starts at x -50.
    if (_nameText->font) _nameText->font->measureText(shown, width, height);
    _nameText->position.x = float(-(width / 2));
    _nameText->updateVisuals();
    if (!bCursor) shown.erase(shown.length() - 1);
    _shownName = _name;
    bCursorShown = bCursor;
}

void ContextPlayerName::drawContents() {
    if (_parent && _prev) static_cast<Context*>(_prev)->render();
    Context::drawContents();
}

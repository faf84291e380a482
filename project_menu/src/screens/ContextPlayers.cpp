/*
 * Shows the profile list and edits it through ProfileData, which holds the names and the current
 * index; this screen caches just the drawn strings. A tick decides which buttons are usable, lets
 * the children take input, carries out Add or Delete and then tests the rows for a click. rowAt
 * and drawList use the same row constants, which keeps the clickable areas under the names.
 */
#include "screens/ContextPlayers.h"

#include <cstring>
#include <string>

#include "audio/Sound.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "screens/ContextPlayerName.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "widgets/FramePanel.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuButtonBack.h"
#include "widgets/MenuScreenLayout.h"

namespace {

constexpr float kListPanelWidth = 640.0f;
constexpr float kListPanelHeight = 384.0f;
constexpr float kButtonY = -128.0f;
constexpr float kButtonSpacing = 160.0f;
constexpr int kButtonWidth = 160;
constexpr float kRowLeft = -150.0f;
constexpr float kRowRight = 150.0f;
constexpr float kFirstRowTop = 150.0f;
constexpr float kRowHeight = 30.0f;
constexpr float kBulletX = -160.0f;
// Centred on the line; the 2 means nothing to the font.
constexpr int kListNameFlags = FontQuad::ALIGN_HALF_LINE_DOWN | 2;
constexpr int kBulletFlags = FontQuad::ALIGN_HALF_LINE_DOWN | FontQuad::ALIGN_CENTRE;
// The fonts' bullet symbol.
const char kBullet[] = {1, 0};
const UColor kCurrentColour = kWhite;
const UColor kOtherColour(192, 192, 192, 255);

}  // namespace

ContextPlayers::ContextPlayers() {
    bDeleteWhenFinished = true;
    findResource<Sound>("pop")->play();
    addChild(new FramePanel(0.0f, 0.0f, 0.0f, MenuScreenLayout::text(TEXT_PLAYERS), kListPanelWidth,
                            kListPanelHeight, true));
    _addButton = new MenuButton(-kButtonSpacing, kButtonY, 0.0f,
                                MenuScreenLayout::text(TEXT_ADDPLAYER), UString());
    _addButton->setWidth(kButtonWidth);
    addChild(_addButton);
    _deleteButton =
        new MenuButton(0.0f, kButtonY, 0.0f, MenuScreenLayout::text(TEXT_DELETEPLAYER), UString());
    _deleteButton->setWidth(kButtonWidth);
    _deleteButton->_confirmText = MenuScreenLayout::text(TEXT_CONFIRM);
    addChild(_deleteButton);
    auto* done = new MenuButtonBack(kButtonSpacing, kButtonY, 0.0f,
                                    MenuScreenLayout::text(TEXT_DONE), UString());
    done->setWidth(kButtonWidth);
    addChild(done);
}

ContextPlayers::~ContextPlayers() = default;

int ContextPlayers::rowAt(const Vec3& point, int rowCount) {
    if (point.x < kRowLeft || point.x >= kRowRight) return -1;
    for (int row = 0; row < rowCount; ++row) {
        // Rows touch without overlapping: y 120 fails for row 0, which needs more than 120, and
        // matches row 1, whose top is 120.
        const float top = kFirstRowTop - kRowHeight * float(row);
        if (point.y > top - kRowHeight && point.y <= top) return row;
    }
    return -1;
}

void ContextPlayers::tickContents(double t, double dt) {
    ProfileData& profiles = GLOBAL->_profiles;
    // Set before the children tick, so that the buttons go by the present count: Add is disabled
    // from eight profiles on, Delete below two.
    _addButton->bDisabled = profiles.count() >= MAX_PROFILES_TO_ADD;
    _deleteButton->bDisabled = profiles.count() < 2;
    Context::tickContents(t, dt);
    if (_addButton->consumeActivated()) {
        // The name entry goes on top and this screen finishes, so leaving the entry does not lead
        // back to the list.
        GLOBAL->_contextManager->pushContext(new ContextPlayerName());
        bFinished = true;
    } else if (_deleteButton->consumeActivated()) {
        profiles.remove(profiles.current());
    }
    // A deletion may have come just before, so count() is read again and a click cannot select a
    // row past the shortened list. Eight rows reach down to y -90, above the buttons' centre at
    // -128.
    if (JEX->_input && JEX->_input->isMouseClicked()) {
        const int row = rowAt(_mouseWorld, profiles.count());
        if (row >= 0) profiles.setCurrent(row);
    }
}

void ContextPlayers::drawContents() {
    if (_parent && _prev) static_cast<Context*>(_prev)->render();
    Context::drawContents();
    drawList();
}

void ContextPlayers::drawList() {
    FontQuad* font = GLOBAL->_fontMedium;
    if (!font) return;
    const ProfileData& profiles = GLOBAL->_profiles;
    const int count = profiles.count();
    for (int row = 0; row < count; ++row) {
        // The middle of the row: 135 for row 0, 105 for row 1.
        const float y = kFirstRowTop - kRowHeight / 2 - kRowHeight * float(row);
        const bool bCurrent = row == profiles.current();
        const char* name = profiles.get(row).name;
        // The bound keeps the search inside the NAME_SIZE bytes even when the name holds no
        // terminator.
        const size_t length = strnlen(name, Profile::NAME_SIZE);
        // Strings are cached by row, not by profile, so a name that turns up in another row after
        // a deletion is noticed here and rebuilt. The array has SLOT_COUNT entries, which count
        // must not exceed.
        if (_names[row].str().compare(0, std::string::npos, name, length) != 0)
            _names[row] = UString(name, length);
        font->drawTextAt(kRowLeft, y, 0.0f, bCurrent ? kCurrentColour : kOtherColour,
                         kListNameFlags, _names[row]);
        if (bCurrent) font->drawTextAt(kBulletX, y, 0.0f, kCurrentColour, kBulletFlags, kBullet);
    }
}

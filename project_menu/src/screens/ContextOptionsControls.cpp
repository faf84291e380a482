#include "screens/ContextOptionsControls.h"

#include "core/Jex.h"
#include "gfx/Camera.h"
#include "gfx/FontQuad.h"
#include "input/JexInput.h"
#include "input/KeyIndex.h"
#include "screens/ContextOptionsControls2.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/LabelPlate.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuCheckBox.h"
#include "widgets/MenuKeyBinding.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MenuTextChoice.h"

namespace {

// Player 2's screen holds the rows' layout that both controls screens share.
using Rows = ContextOptionsControls2;

constexpr float kColumnInset = 146.0f;
constexpr float kSwapInset = 217.0f;
constexpr int kFirstPlayer = 0;
constexpr int32_t kMaxSensitivity = 4;
// The fixed keys' names in the disabled colour, centred both ways.
const UColor kFixedKeyColour(128, 0, 0, 255);
constexpr int kFixedKeyFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN;

MenuKeyBinding* addBinding(Context* screen, float x, float y, TextId caption, int32_t* target,
                           int captionLocation) {
    auto* binding = new MenuKeyBinding(x, y, 0.0f, MenuScreenLayout::text(caption),
                                       MenuScreenLayout::text(TEXT_CONTROLSHINT), target);
    binding->_captionLocation = captionLocation;
    binding->setWidth(Rows::ROW_WIDTH);
    screen->addChild(binding);
    return binding;
}

// A row that cannot be changed: a disabled plain item with the key's name
// written into its frame.
void addFixedKey(Context* screen, float x, float y, TextId caption, TextId hint,
                 const UString& keyName) {
    auto* row = new MenuItem(x, y, 0.0f, MenuScreenLayout::text(caption), UString());
    row->_captionLocation = MenuItem::CAPTION_LEFT;
    row->bDisabled = true;
    row->setWidth(Rows::ROW_WIDTH);
    row->_disabledHint = MenuScreenLayout::text(hint);
    screen->addChild(row);
    auto* name = new TextBox(x, y, 0.0f, keyName, GLOBAL->_fontMedium, kFixedKeyColour);
    name->bShadow = false;
    name->fontFlags = kFixedKeyFlags;
    // The dark red name reads on a pale label over the dark frame.
    auto* plate = new LabelPlate();
    plate->fit(name->font, name->text, x, y, 0.0f, name->fontFlags);
    screen->addChild(plate);
    screen->addChild(name);
}

}  // namespace

// The left column holds player 1's bindings, captions to their right; the
// right column the chat key, the fixed keys and the mouse settings, captions
// to their left, the mouse button swap one row below the last binding.
ContextOptionsControls::ContextOptionsControls() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    HighScoreFile& settings = GLOBAL->_settings;
    const float halfWidth = Camera::halfWidth();
    const float left = kColumnInset - halfWidth;
    const float right = halfWidth - kColumnInset;
    MenuScreenLayout::addTitle(this, TEXT_CONTROLS);
    for (int row = 0; row < HighScoreRecord::ACTION_COUNT; ++row) {
        addBinding(this, left, Rows::rowY(row), Rows::ACTION_CAPTIONS[row],
                   &settings.key(kFirstPlayer, Rows::ACTIONS_ON_SCREEN[row]),
                   MenuItem::CAPTION_RIGHT);
    }
    addBinding(this, right, Rows::rowY(0), TEXT_CONTROLSCHAT, &settings.chatKey,
               MenuItem::CAPTION_LEFT);
    const UString escapeName = JEX->_input ? JEX->_input->_keyNames[DIK_ESCAPE] : UString();
    addFixedKey(this, right, Rows::rowY(1), TEXT_CONTROLSINGAMEMENU, TEXT_CONTROLSINGAMEMENUHINT,
                escapeName);
    addFixedKey(this, right, Rows::rowY(2), TEXT_CONTROLSEMERGENCY, TEXT_CONTROLSEMERGENCYHINT,
                MenuScreenLayout::text(TEXT_CONTROLSEMERGENCYCOMBO));
    auto* sensitivity =
        new MenuTextChoice(right, Rows::rowY(4), 0.0f, MenuScreenLayout::text(TEXT_SENSITIVITY),
                           MenuScreenLayout::text(TEXT_SENSITIVITYHINT), &settings.mouseSensitivity,
                           0, kMaxSensitivity, TEXT_ENUMSENSITIVITY0);
    sensitivity->_captionLocation = MenuItem::CAPTION_LEFT;
    sensitivity->setWidth(Rows::ROW_WIDTH);
    addChild(sensitivity);
    // A row of its own: its long caption would meet the missile row's.
    auto* swap = new MenuCheckBox(
        halfWidth - kSwapInset, Rows::rowY(6), 0.0f, MenuScreenLayout::text(TEXT_CONTROLSSWAPMOUSE),
        MenuScreenLayout::text(TEXT_CONTROLSSWAPMOUSEHINT), &settings.bSwapMouseButtons);
    swap->_captionLocation = MenuItem::CAPTION_LEFT;
    addChild(swap);
    _player2Button = new MenuButton(right, MenuScreenLayout::bottomRowY(), 0.0f,
                                    MenuScreenLayout::text(TEXT_CONTROLS2DOTS), UString());
    addChild(_player2Button);
    MenuScreenLayout::addBackButton(this, TEXT_BACK);
}

ContextOptionsControls::~ContextOptionsControls() = default;

void ContextOptionsControls::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    if (_player2Button && _player2Button->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextOptionsControls2());
}

void ContextOptionsControls::onDeactivate(bool closing) {
    Context::onDeactivate(closing);
    if (closing) GLOBAL->applySettings();
}

/*
 * Builds the two greeting texts once, in the constructor, and keeps them up to date from tick.
 * Each tick formats the greeting into a stack buffer, tests the pointer against the area below the
 * text, and turns a click or an empty profile slot into a screen pushed on GLOBAL's stack. GLOBAL,
 * its two fonts and JEX's language must exist before construction.
 */
#include "screens/PlayerGreeting.h"

#include <cstdio>
#include <cstring>

#include "core/Jex.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/Context.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "screens/ContextPlayerName.h"
#include "screens/ContextPlayers.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/LabelPlate.h"

namespace {

const UColor kGreetingColour(192, 192, 192, 255);
const UColor kHoveredColour = kWhite;
const UColor kInvitationColour(128, 0, 0, 255);
constexpr float kGreetingDrop = 250.0f;
constexpr float kInvitationDrop = 280.0f;
constexpr float kHalfAreaWidth = 100.0f;
constexpr float kAreaHeight = 36.0f;

}  // namespace

PlayerGreeting::PlayerGreeting() {
    const float top = Camera::halfHeight();
    _greetingText =
        new TextBox(0.0f, top - kGreetingDrop, 0.0f, UString(), GLOBAL->_fontMedium, kBlack);
    _greetingText->color = kGreetingColour;
    _greetingText->bShadow = false;
    addChild(_greetingText);
    auto* invitation = new TextBox(0.0f, top - kInvitationDrop, 0.0f,
                                   JEX->_language->getText(TEXT_CLICKTOCHANGEPLAYERS),
                                   GLOBAL->_fontSmall, kInvitationColour);
    invitation->bShadow = false;
    // The dark red line reads on a pale label over the dark backdrop.
    auto* plate = new LabelPlate();
    plate->fit(invitation->font, invitation->text, invitation->position.x, invitation->position.y,
               0.0f, invitation->fontFlags);
    addChild(plate);
    addChild(invitation);
}

PlayerGreeting::~PlayerGreeting() = default;

void PlayerGreeting::writeGreeting(const Profile& profile, char (&line)[LINE_SIZE]) {
    // The field may lack its terminator: the copy has one after the field.
    char name[Profile::NAME_SIZE + 1] = {};
    std::memcpy(name, profile.name, Profile::NAME_SIZE);
    // The translated text is itself the format, so it may ask for no argument other than this one
    // string. snprintf cuts a long line at 127 characters and still terminates it.
    std::snprintf(line, LINE_SIZE, JEX->_language->getText(TEXT_HELLO), name);
}

bool PlayerGreeting::isOver(const Vec3& pointer) const {
    // With a camera half-height of 300 the anchor lies at 50, so heights above 14 and up to 50
    // count.
    const float y = _greetingText->position.y;
    return pointer.x >= -kHalfAreaWidth && pointer.x < kHalfAreaWidth &&
           pointer.y > y - kAreaHeight && pointer.y <= y;
}

void PlayerGreeting::tick(double t, double dt) {
    ProfileData& profiles = GLOBAL->_profiles;
    char line[LINE_SIZE];
    writeGreeting(profiles.getCurrent(), line);
    if (_greetingText->text.str() != line) _greetingText->text = UString(line);
    JexBase::tick(t, dt);
    const Context* screen = JEX->_currentContext;
    const bool bHovered = screen && isOver(screen->_mouseWorld);
    _greetingText->color = bHovered ? kHoveredColour : kGreetingColour;
    ContextManager* stack = GLOBAL->_contextManager.get();
    if (bHovered && JEX->_input && JEX->_input->isMouseClicked())
        stack->pushContext(new ContextPlayers());
    // Pushed after a possible player manager, so the name entry ends on top when both happen in
    // one tick. The stack runs only its top screen, so no second entry is pushed while the first
    // is open.
    const bool bNoProfile = !profiles.isUsed(profiles.current());
    GLOBAL->_settings.bNoProfile = bNoProfile ? 1 : 0;
    if (bNoProfile) stack->pushContext(new ContextPlayerName());
}

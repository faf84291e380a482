/*
 * Slides a bonus tag in from the local player's screen edge and writes its name and value over the
 * skin. The edge sign decides the whole layout: the tick derives the slide direction and the
 * mirroring from it, and the draw chooses insets and alignment by it. The tick has to run before
 * the draw, as it turns the anchor into the position that the texts are placed from.
 */
#include "hud/BonusPopup.h"

#include <algorithm>

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/FontQuad.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "shell/Global.h"

namespace {

const UColor kTextColour(255, 255, 255, 128);
constexpr int kLeftRaised = FontQuad::ALIGN_HALF_LINE_DOWN;
constexpr int kRightRaised = FontQuad::ALIGN_RIGHT | FontQuad::ALIGN_HALF_LINE_DOWN;
constexpr float kNameInset = 2.0f;
constexpr float kValueInset = 20.0f;

}  // namespace

BonusPopup::BonusPopup(const UString& bonusName, const UString& bonusValue, UColor colour)
    : _bonusName(bonusName), _bonusValue(bonusValue) {
    color = colour;
    skin = findResource<Skin>("hud:4");
    updateVisuals();
}

int BonusPopup::edgeSign() {
    const NetRole* role = JexNetwork::currentRole();
    // Without a role the tag counts as the first player's.
    return role && role->localPlayerIndex != 0 ? 1 : -1;
}

void BonusPopup::tick(double t, double dt) {
    JexBase::tick(t, dt);
    const double eased = std::clamp(timeInState / SLIDE_TIME, 0.0, 1.0);
    // Quadratic ease-out: after 0.25 s eased is 0.5 and slide 0.75, leaving a quarter of the
    // skin's width still to travel.
    const float slide = float(1.0 - (1.0 - eased) * (1.0 - eased));
    // The tag points away from its edge: the first player's tag is drawn
    // towards +x from the left edge.
    const float inward = float(-edgeSign());
    position = Vec3(_anchor.x - inward * skin->width * (1.0f - slide), _anchor.y, _anchor.z);
    scale = Vec3(inward, 1.0f, 1.0f);
    updateVisuals();
}

void BonusPopup::draw() {
    Renderable::draw();
    FontQuad* font = GLOBAL ? GLOBAL->_fontSmall : nullptr;
    if (!font) return;
    const float width = skin->width;
    const bool bLeftEdge = edgeSign() < 0;
    const float nameX = position.x + (bLeftEdge ? kNameInset : -kNameInset);
    // The value sits near the inner end, so its alignment is the opposite of the name's.
    const float valueX = position.x + (bLeftEdge ? width - kValueInset : kValueInset - width);
    font->drawTextAt(nameX, position.y, position.z, kTextColour,
                     bLeftEdge ? kLeftRaised : kRightRaised, _bonusName);
    if (!_bonusValue.isEmpty())
        font->drawTextAt(valueX, position.y, position.z, kTextColour,
                         bLeftEdge ? kRightRaised : kLeftRaised, _bonusValue);
}

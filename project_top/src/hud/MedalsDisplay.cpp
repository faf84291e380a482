/*
 * Shows one medal as a small stack of icons that grows under the pointer, with its name and hint
 * at the bottom of the screen. The constructor builds the icons as children, and updateVisuals
 * passes the display's transform on to them. The tick moves a highlight between 0 and 1 that
 * drives the scale, and the draw writes the caption only once that highlight is full. A count of
 * zero gives a single icon that darkens to a silhouette.
 */
#include "hud/MedalsDisplay.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/Context.h"
#include "gfx/FontQuad.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "language/Language.h"
#include "shell/Global.h"
#include "widgets/MenuScreenLayout.h"

namespace {

constexpr float kCollisionSensitivity = 0.75f;
constexpr double kHoverSpeed = 4.0;
constexpr float kSmallest = 0.75f;
constexpr float kGrowth = 0.25f;
constexpr float kNameLift = 30.0f;
constexpr float kHintLift = 10.0f;
constexpr float kCountDrop = 0.8f;
// Centred, raised by a line.
constexpr int kCaptionFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_LINE_DOWN;
// Centred, raised by half a line.
constexpr int kCountFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN;
// The font pages' multiplication sign.
constexpr char kTimesSymbol = 12;
const UColor kHintColour(160, 160, 160, 255);
const UColor kSilhouette(0, 0, 0, 128);
// Offsets of the stacked copies in quarters of the display's radius, their
// scales and their grey levels.
const Vec3 kStackOffsets[MedalsDisplay::MAX_ICONS] = {
    {0.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {-1.0f, -0.5f, 0.0f}};

Skin* medalSkin(int32_t index) {
    auto* medals = findResource<Texture>("medals");
    // The cast turns a negative index into a huge one, so the same check catches it.
    JEX_ASSERT_TEXT(size_t(index) < medals->skins.size(), "The medals texture lacks a skin.");
    return medals->skins[size_t(index)].get();
}

Renderable* makeIcon(Skin* skin) {
    auto* icon = new Renderable();
    icon->skin = skin;
    icon->updateVisuals();
    return icon;
}

}  // namespace

MedalsDisplay::MedalsDisplay(int32_t medalIndex, float x, float y, float z, int32_t count)
    : _medalIndex(medalIndex), _count(count) {
    JEX_ASSERT(medalIndex >= 0 && medalIndex < MEDAL_COUNT);
    position = Vec3(x, y, z);
    skin = medalSkin(medalIndex);
    collisionSensitivity = kCollisionSensitivity;
    bHasInvXform = true;
    updateVisuals();
    // Names and hints are found by offset, so both runs of text ids must follow the medal order
    // without gaps.
    _medalName = UString(JEX->_language->getText(TextId(TEXT_MEDALWAVE30MULTIKILL + medalIndex)));
    _medalHint =
        UString(JEX->_language->getText(TextId(TEXT_MEDALWAVE30MULTIKILLHINT + medalIndex)));
    const float quarter = boundsRadius / 4.0f;
    if (count == 0) addChild(makeIcon(skin));
    // With a count of 5, three icons are made. The second has scale 0.75 and grey 178, the third
    // scale 0.5 and grey 102; with a radius of 40 the second sits 10 right and 10 down.
    for (int32_t i = 0; i < std::min(count, MAX_ICONS); ++i) {
        Renderable* icon = makeIcon(skin);
        const Vec3& o = kStackOffsets[i];
        icon->position = Vec3(o.x * quarter, o.y * quarter, o.z * quarter);
        icon->setScale(1.0f - 0.25f * float(i));
        const uint8_t grey = uint8_t(255.0 * (1.0 - 0.3 * i));
        icon->color = UColor(grey, grey, grey, 255);
        // Adding at the front leaves the full-size, brightest copy last in the child list.
        addFirst(icon);
    }
    if (count > 1) _countText = formatString("%c %d", kTimesSymbol, count);
    // Repeated because the icons did not exist at the first call and still need the parent matrix.
    updateVisuals();
}

MedalsDisplay::~MedalsDisplay() = default;

void MedalsDisplay::updateVisuals() {
    Renderable::updateVisuals();
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        auto* icon = static_cast<Renderable*>(static_cast<JexBase*>(node));
        if (!icon->isSkipped()) icon->setParentMatrix(xform);
    }
}

void MedalsDisplay::tick(double t, double dt) {
    JexBase::tick(t, dt);
    if (_count == 0 && _firstChild) {
        auto* icon = static_cast<Renderable*>(static_cast<JexBase*>(_firstChild));
        // The darkening is complete at t = 0.5 and halfway at 0.25.
        lerpColour(icon->color, kWhite, kSilhouette, float(std::clamp(2.0 * t, 0.0, 1.0)));
    }
    const Context* context = JEX->_currentContext;
    const Vec3 pointer = context ? context->_mouseWorld : Vec3();
    const bool bOver = isPointOnSkin(pointer.x, pointer.y, pointer.z);
    // At a speed of 4 the highlight fills or empties in a quarter of a second. A highlight of 0.5
    // eases to 0.75, which gives a scale of 0.9375.
    _highlight = std::clamp(_highlight + (bOver ? kHoverSpeed : -kHoverSpeed) * dt, 0.0, 1.0);
    const float grown = float(1.0 - (1.0 - _highlight) * (1.0 - _highlight));
    setScale(kSmallest + kGrowth * grown);
}

float MedalsDisplay::captionCentreX() {
    // The caption is centred in the space between the back button's right side and the screen
    // edge, cut to a whole unit.
    const float backButtonRight =
        MenuScreenLayout::leftButtonX() + float(MenuScreenLayout::BOTTOM_BUTTON_WIDTH) / 2.0f;
    return float(int((backButtonRight + Camera::halfWidth()) / 2.0f));
}

void MedalsDisplay::draw() {
    // Goes past Renderable::draw, since the icons show the medal and the display's own skin serves
    // for the pointer test.
    JexBase::draw();
    const float bottom = -Camera::halfHeight();
    // The exact comparison works because the clamp in the tick returns exactly 1.0 at the top.
    if (_highlight == 1.0) {
        const float x = captionCentreX();
        GLOBAL->_fontMedium->drawTextAt(x, bottom + kNameLift, 0.0f, kWhite, kCaptionFlags,
                                        _medalName);
        GLOBAL->_fontSmall->drawTextAt(x, bottom + kHintLift, 0.0f, kHintColour, kCaptionFlags,
                                       _medalHint);
    }
    if (_count > 1)
        GLOBAL->_fontMedium->drawTextAt(float(int(position.x)),
                                        float(int(position.y - kCountDrop * boundsRadius)),
                                        position.z, kWhite, kCountFlags, _countText);
}

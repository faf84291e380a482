/*
 * Shows the flight from the last cleared star system to the next on a map of the route. The
 * constructor places a marker for each system and sets the start and end of the flight as
 * distances along the route. Timed states then lead from waiting through the flight and the fade
 * to the end. The distance travelled drives both the ladder and the ship, so they stay together.
 */
#include "cutscenes/CutsceneStarMap.h"

#include <cmath>

#include "anim/Interpolate.h"
#include "core/ErrorManager.h"
#include "cutscenes/PropLadder.h"
#include "cutscenes/PropSpaceship.h"
#include "files/Resources.h"
#include "gfx/FontQuad.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "language/TextIds.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/MenuScreenLayout.h"

namespace {

const UColor kMarkerColour(255, 255, 0, 255);
const UColor kPlanetNameColour(0, 255, 255, 255);
// Centred horizontally and raised by the font's tallest symbol.
constexpr int kPlanetNameFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_LINE_DOWN;

}  // namespace

CutsceneStarMap::CutsceneStarMap(int cleared, SoundStream* music)
    : _routeProgress(5, 0.125f, true, false) {
    // The last system is not allowed, because the flight needs the distance of the one after: 3
    // flies from system 3 to system 4.
    JEX_ASSERT_TEXT(cleared >= 1 && cleared < STAR_SYSTEMS, "Star system out of range.");
    _music = music;
    _routeProgress.setValue(_systemDistance[cleared]);
    // A rate of 0 keeps the 0.125 given to the constructor.
    _routeProgress.setTarget(_systemDistance[cleared + 1], 0.0f);
    auto* ladder = new PropLadder();
    _ladder.set(ladder);
    addToBubbleLayer(ladder);
    for (int i = 1; i <= STAR_SYSTEMS; ++i) {
        auto* marker = new Renderable();
        marker->color = kMarkerColour;
        const Vec3 at = _galaxyRoute.evaluate(_systemDistance[i], nullptr);
        marker->set(findResource<Skin>("mapMarker:0"), &at, nullptr, nullptr);
        addToBubbleLayer(marker);
    }
    auto* ship = new PropSpaceship();
    _ship.set(ship);
    _speaker.set(ship);
    ship->setScale(0.75f);
    addToBubbleLayer(ship);
    for (int i = 1; i <= STAR_SYSTEMS; ++i) {
        // Names the cleared systems and the last one. The system being flown to stays unnamed
        // unless it is the last.
        if (i <= cleared || i == STAR_SYSTEMS) addLabel(i);
    }
    // The flight state begins only after the wait, so the ship first rests at the cleared system.
    setState(STATE_FLY, WAIT_TIME);
}

void CutsceneStarMap::addLabel(int system) {
    const Vec3 at = _galaxyRoute.evaluate(_systemDistance[system], nullptr);
    auto* label = new TextBox(std::trunc(at.x), std::trunc(at.y) + 10.0f, at.z,
                              MenuScreenLayout::text(TEXT_PLANETNAME1 + system - 1),
                              GLOBAL ? GLOBAL->_fontSmallOutline : nullptr, kPlanetNameColour);
    label->bShadow = false;
    label->fontFlags = kPlanetNameFlags;
    addChild(label);
}

// Each state books the next with the time until it starts, so the scene runs on by itself until
// the last state finishes it.
void CutsceneStarMap::onStateChange() {
    switch (state) {
        case STATE_FLY:
            logAction("flight");
            setState(STATE_FADE, FLIGHT_TIME);
            break;
        case STATE_FADE:
            fadeOut();
            setState(STATE_DONE, FADE_TIME);
            break;
        case STATE_DONE:
            finish();
            break;
        default:
            break;
    }
}

void CutsceneStarMap::tickContents(double t, double dt) {
    // Progress advances in the flight state only, so the ship stands still during the wait and the
    // fade, though it is still placed on each tick.
    if (state == STATE_FLY) _routeProgress.tick(t, dt);
    const float travelled = _routeProgress.value;
    if (PropLadder* ladder = _ladder.get()) ladder->layAlongPath(_galaxyRoute, travelled);
    if (PropSpaceship* ship = _ship.get()) {
        float heading = 0.0f;
        const Vec3 at = _galaxyRoute.evaluate(travelled, &heading);
        ship->set(nullptr, &at, nullptr, nullptr);
        ship->setHeading(heading);
        ship->setThrustNow(interpolateClamped(8, 0.25f, 1.0f, _routeProgress.t));
    }
    ContextCutscene::tickContents(t, dt);
}

/*
 * Builds the page that records the player's place and handles its input on each tick. The settings
 * record is where its parts meet: a click on the map writes a location there, the pushpin is
 * placed from what the record then holds, and the same value decides whether Finish can be
 * pressed. Country and location need no confirming step, so only the network-configured flag waits
 * for Finish.
 */
#include "screens/ContextNetCountry.h"

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Skin.h"
#include "input/JexInput.h"
#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuCountryChoice.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MessageLog.h"
#include "widgets/WorldMap.h"

namespace {

constexpr float kCountryDrop = 80.0f;
constexpr float kHintLift = 150.0f;
// Within about 0.8 degrees of latitude 0, longitude 0: still the default.
constexpr float kDefaultCloseness = 0.9999f;

Vec3 storedLocation() {
    const float* v = GLOBAL->_settings.location;
    return Vec3(v[0], v[1], v[2]);
}

void storeLocation(const Vec3& location) {
    float* v = GLOBAL->_settings.location;
    v[0] = location.x;
    v[1] = location.y;
    v[2] = location.z;
}

}  // namespace

ContextNetCountry::ContextNetCountry() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    const float halfHeight = Camera::halfHeight();
    _countryChoice = new MenuCountryChoice(
        0.0f, halfHeight - kCountryDrop, 0.0f, MenuScreenLayout::text(TEXT_SELECTYOURCOUNTRY),
        MenuScreenLayout::text(TEXT_SELECTYOURCOUNTRYHINT), &GLOBAL->_settings.countryIndex);
    // The wide choice sits in the middle of the view, where a caption on its
    // left would run off the screen; the page has no title above it.
    _countryChoice->_captionLocation = MenuItem::CAPTION_ABOVE;
    addChild(_countryChoice);
    _worldMap = new WorldMap(0.0f, 0.0f, 0.0f, 1.0f, 0);
    _worldMap->placePushpin(storedLocation());
    addChild(_worldMap);
    _crosshair = new Renderable();
    _crosshair->skin = findResource<Skin>("crosshair:0");
    // Hidden until a tick finds the mouse over the map.
    _crosshair->bHidden = true;
    addChild(_crosshair);
    auto* hints = new MessageLog();
    hints->setFont(GLOBAL->_fontSmall);
    hints->_origin = Vec3(0.0f, kHintLift - halfHeight, 0.0f);
    hints->addMessage(MenuScreenLayout::text(TEXT_WORLDMAPHINT1));
    hints->addMessage(MenuScreenLayout::text(TEXT_WORLDMAPHINT2));
    addChild(hints);
    MenuScreenLayout::addBackButton(this, TEXT_CANCEL);
    _finishButton =
        MenuScreenLayout::addBottomButton(this, MenuScreenLayout::rightButtonX(), TEXT_FINISH);
}

ContextNetCountry::~ContextNetCountry() = default;

void ContextNetCountry::tickContents(double t, double dt) {
    // Latitude 0, longitude 0 is the vector (0, 0, -1): -z is then 1, above 0.9999, and Finish
    // stays disabled. A location with z = -0.5 enables it. The test runs before the click below is
    // handled, so a new location reaches the button on the next tick.
    _finishButton->bDisabled = -storedLocation().z > kDefaultCloseness;
    Context::tickContents(t, dt);
    const bool bOver = _worldMap->isPointOnSkin(_mouseWorld.x, _mouseWorld.y, 0.0f);
    _crosshair->position = _mouseWorld;
    _crosshair->updateVisuals();
    // Over the map the crosshair stands in for the pointer.
    bShowPointer = !bOver;
    _crosshair->bHidden = !bOver;
    // The input service may be absent, so it is tested before the click is asked for.
    if (bOver && JEX->_input && JEX->_input->isMouseClicked()) {
        storeLocation(_worldMap->locationAt(_mouseWorld));
        _worldMap->placePushpin(storedLocation());
    }
    // The pin is placed from the record again, because choosing a country can change the location
    // without a click on the map.
    if (_countryChoice->consumeActivated()) _worldMap->placePushpin(storedLocation());
    if (_finishButton->consumeActivated()) {
        bFinished = true;
        GLOBAL->_settings.bNetworkConfigured = 1;
    }
}

/*
 * Edits the connection type, the player limit and the country in the global settings, to which
 * each widget holds a pointer; the screen keeps no copy of them. A new connection type sets the
 * player limit and the slider's upper end from a table. Next closes this screen and opens the
 * country screen.
 */
#include "screens/ContextNetConfig.h"

#include <algorithm>

#include "screens/ContextNetCountry.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuCountryChoice.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MenuSlider.h"
#include "widgets/MenuTextChoice.h"

namespace {

// With 0 as the lowest, the types run from 0 to 3, four choices in all.
constexpr int32_t kHighestConnection = 3;
constexpr int32_t kFewestPlayers = 2;
constexpr int32_t kMostPlayers = 4;
constexpr float kCountryX = 128.0f;

}  // namespace

ContextNetConfig::ContextNetConfig() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    HighScoreFile& settings = GLOBAL->_settings;
    MenuScreenLayout::addTitle(this, TEXT_NETCONFIGTITLE);
    _connectionChoice = new MenuTextChoice(
        0.0f, 100.0f, 0.0f, MenuScreenLayout::text(TEXT_NETCONFIGCONNECTION),
        MenuScreenLayout::text(TEXT_NETCONFIGCONNECTIONHINT), &settings.internetConnection, 0,
        kHighestConnection, TEXT_ENUMNETCONNECTIONTYPE0);
    addChild(_connectionChoice);
    _maxPlayersSlider =
        new MenuSlider(0.0f, 50.0f, 0.0f, MenuScreenLayout::text(TEXT_NETCONFIGMAXPLAYERS),
                       MenuScreenLayout::text(TEXT_NETCONFIGMAXPLAYERSHINT), &settings.maxPlayers,
                       kFewestPlayers, kMostPlayers, 1);
    addChild(_maxPlayersSlider);
    // Not kept in a member, since nothing here asks it anything later; it works on countryIndex
    // through its pointer.
    addChild(new MenuCountryChoice(
        kCountryX, -50.0f, 0.0f, MenuScreenLayout::text(TEXT_SELECTYOURCOUNTRY),
        MenuScreenLayout::text(TEXT_SELECTYOURCOUNTRYHINT), &settings.countryIndex));
    MenuScreenLayout::addBackButton(this, TEXT_CANCEL);
    _nextButton =
        MenuScreenLayout::addBottomButton(this, MenuScreenLayout::rightButtonX(), TEXT_NEXT);
    // Has to follow the creation of the slider, whose _max it writes. Opening the screen thus
    // already replaces the stored player limit with the connection's bound.
    setMaxPlayersForConnection();
}

ContextNetConfig::~ContextNetConfig() = default;

// The stored type may come from a file: it is held inside the table.
void ContextNetConfig::setMaxPlayersForConnection() {
    HighScoreFile& settings = GLOBAL->_settings;
    const int32_t last = int32_t(std::size(MAXPLAYERS_BY_CONNECTION)) - 1;
    // The clamp serves the lookup alone: a stored type of -1 reads the first entry and one past
    // the end reads the last, while the stored field stays as it was.
    const int32_t bound =
        MAXPLAYERS_BY_CONNECTION[std::clamp(settings.internetConnection, 0, last)];
    // Set to the bound, not just cut down to it, so a lower number picked earlier is replaced.
    // Value and slider end change together, which keeps the value inside the slider's range.
    settings.maxPlayers = bound;
    _maxPlayersSlider->_max = bound;
}

void ContextNetConfig::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    // The choice has ticked with the children above, so the lookup goes by the type just picked.
    if (_connectionChoice->consumeActivated()) setMaxPlayersForConnection();
    if (_nextButton->consumeActivated()) {
        // This screen ends as the next one is pushed, so closing the country screen does not lead
        // back here.
        bFinished = true;
        GLOBAL->_contextManager->pushContext(new ContextNetCountry());
    }
}

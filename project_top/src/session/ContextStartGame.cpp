/*
 * Builds a column of radio buttons from one table and opens the screen that suits the picked row.
 * The buttons share _choice, whose value is an index into that table. On each tick tickContents
 * polls Next and Help, and startChosenGame reads the row to decide which context to push on the
 * stack.
 */
#include "session/ContextStartGame.h"

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "gfx/Camera.h"
#include "net/NetHost.h"
#include "screens/ContextHelp.h"
#include "screens/ContextNetWizard.h"
#include "session/ContextNetManager.h"
#include "session/ContextNetOptions.h"
#include "session/ContextSoloGame.h"
#include "session/MenuScreenParts.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuButtonBack.h"
#include "widgets/MenuRadioButton.h"
#include "widgets/MenuScreenLayout.h"

namespace {

struct Row {
    TextId caption;
    TextId description;
    int gameType;
    bool bNeedsNetwork;
    bool bFriendsGame;
};

// The rows must stand in the order of the Choice enumeration, because _choice indexes them
// directly. CHOICE_FRIENDS (3) and CHOICE_INTERNET (4) share a game type, so bFriendsGame is what
// tells them apart later.
const Row kChoices[ContextStartGame::CHOICE_COUNT] = {
    {TEXT_LOCALGAME, TEXT_LOCALGAMETEXT, NetHost::GAME_SOLO, false, false},
    {TEXT_DOUBLEGAME, TEXT_DOUBLEGAMETEXT, NetHost::GAME_TWO_PLAYERS, false, false},
    {TEXT_LANGAME, TEXT_LANGAMETEXT, NetHost::GAME_LAN, true, false},
    {TEXT_INTERNETPRIVATEGAME, TEXT_INTERNETPRIVATEGAMETEXT, NetHost::GAME_INTERNET, true, true},
    {TEXT_INTERNETGAME, TEXT_INTERNETGAMETEXT, NetHost::GAME_INTERNET, true, false},
    {TEXT_PLAYBACKGAME, TEXT_PLAYBACKGAMETEXT, NetHost::GAME_PLAYBACK, false, false},
};

constexpr float kChoiceTopY = 150.0f;
// With a top of 150 and a pitch of 75, row 0 sits at y = 150, row 2 at 0 and row 5 at 150 - 375 =
// -225.
constexpr float kChoicePitch = 75.0f;
constexpr float kDescriptionIndent = 30.0f;
constexpr float kDescriptionDrop = 15.0f;

}  // namespace

ContextStartGame::ContextStartGame() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    using Parts = MenuScreenParts;
    addChild(Parts::title(TEXT_STARTGAME));
    // CHOICE_PLAYBACK serves as a count here: its value 5 keeps rows 0 to 4 and drops playback.
    // That works only while playback is the last choice.
    const int rows = JEX->bDebugLocked ? CHOICE_PLAYBACK : CHOICE_COUNT;
    const float x = -Camera::quarterWidth();
    for (int k = 0; k < rows; ++k) {
        const float y = kChoiceTopY - kChoicePitch * float(k);
        addChild(new MenuRadioButton(x, y, 0.0f, MenuScreenLayout::text(kChoices[k].caption),
                                     UString(), &_choice, k));
        Parts::addLine(*this, x + kDescriptionIndent, y - kDescriptionDrop,
                       kChoices[k].description);
    }
    addChild(Parts::backButton(TEXT_CANCEL));
    _nextButton = Parts::nextButton();
    addChild(_nextButton);
    _helpButton = Parts::bottomButton(0.0f, TEXT_HELP);
    addChild(_helpButton);
}

ContextStartGame::~ContextStartGame() = default;

void ContextStartGame::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    // The range is checked before Next is polled, since startChosenGame indexes the table without
    // a check of its own.
    if (_choice < 0 || _choice >= CHOICE_COUNT) JEX_ERROR("Should not be here.");
    if (_nextButton->consumeActivated()) startChosenGame();
    if (_helpButton && _helpButton->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextHelp());
}

void ContextStartGame::startChosenGame() {
    const Row& row = kChoices[_choice];
    logComponent("tickContents",
                 formatString("Starting net manager for gametype %d, bFriendsGame=%d", row.gameType,
                              int(row.bFriendsGame)));
    ContextManager* stack = GLOBAL->_contextManager.get();
    // This test has to come first, or a LAN or internet row would reach the options screen with no
    // network set up. The wizard is not told the row; _choice keeps it in this screen.
    if (row.bNeedsNetwork && !GLOBAL->_settings.bNetworkConfigured) {
        stack->pushContext(new ContextNetWizard());
    } else if (row.gameType == NetHost::GAME_SOLO) {
        stack->pushContext(new ContextSoloGame());
    } else if (row.gameType == NetHost::GAME_PLAYBACK) {
        stack->pushContext(new ContextNetManager(NetHost::GAME_PLAYBACK, false, false));
    } else {
        // Two players, LAN, friends and internet games end up here. The two-player row does not
        // need the network, so it comes here even when none is configured.
        stack->pushContext(new ContextNetOptions(row.gameType, row.bFriendsGame));
    }
}

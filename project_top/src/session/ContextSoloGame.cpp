/*
 * Builds the solo menu, with the choice between continuing and starting anew on the left and a
 * career panel on the right, and launches the solo session. The mission radio buttons share
 * _missionChoice, which decides both whether a difficulty can be picked and whether startGame
 * wipes the saved game. The difficulty is written straight into the current profile. A tick
 * settles which difficulties are enabled, lets the children run, and then polls the career buttons
 * and Next.
 */
#include "session/ContextSoloGame.h"

#include "career/ContextCareerMedals.h"
#include "career/ContextCareerStatistics.h"
#include "career/ContextCareerUnlockables.h"
#include "career/ContextCareerUpload.h"
#include "core/Jex.h"
#include "gfx/Camera.h"
#include "net/NetHost.h"
#include "net/WebServerSettings.h"
#include "screens/ContextNetWizard.h"
#include "session/ContextNetManager.h"
#include "session/MenuScreenParts.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/FramePanelAnimated.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuButtonBack.h"
#include "widgets/MenuButtonLink.h"
#include "widgets/MenuRadioButton.h"
#include "widgets/MenuScreenLayout.h"

namespace {

constexpr float kContinueY = 150.0f;
constexpr float kNewY = 75.0f;
constexpr float kLineIndent = 30.0f;
constexpr float kLineDrop = 15.0f;
constexpr float kDifficultyIndent = 80.0f;
constexpr float kDifficultyPitch = 40.0f;
constexpr float kDifficultyScale = 0.75f;
constexpr float kCareerInset = 178.0f;
constexpr float kCareerPanelY = 16.0f;
constexpr float kCareerPanelWidth = 320.0f;
constexpr float kCareerPanelHeight = 346.0f;
constexpr float kCareerTopY = 100.0f;
constexpr float kCareerPitch = 50.0f;
// Serves both as the index into the button array and as the value the profile's difficulty takes.
constexpr int32_t kHardest = 2;

const TextId kDifficultyCaptions[] = {TEXT_ENUMDIFFICULTY0, TEXT_ENUMDIFFICULTY1,
                                      TEXT_ENUMDIFFICULTY2};
const TextId kDifficultyHints[] = {TEXT_DIFFICULTY0HINT, TEXT_DIFFICULTY1HINT,
                                   TEXT_DIFFICULTY2HINT};

Profile& profile() {
    return GLOBAL->_profiles.getCurrent();
}

}  // namespace

ContextSoloGame::ContextSoloGame() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    addChild(MenuScreenParts::title(TEXT_SOLOTITLE));
    addMissionColumn();
    addCareerPanel();
    addChild(MenuScreenParts::backButton(TEXT_BACK));
    _nextButton = MenuScreenParts::nextButton();
    addChild(_nextButton);
}

ContextSoloGame::~ContextSoloGame() = default;

void ContextSoloGame::addMissionColumn() {
    using Parts = MenuScreenParts;
    // Screen x is zero at the centre, so the column starts 100 units in from the left edge: a half
    // width of 400 would give -300.
    const float x = 100.0f - Camera::halfWidth();
    Profile& current = profile();
    _continueButton =
        new MenuRadioButton(x, kContinueY, 0.0f, MenuScreenLayout::text(TEXT_SOLOCONTINUEGAME),
                            UString(), &_missionChoice, MISSION_CONTINUE);
    addChild(_continueButton);
    const float lineX = x + kLineIndent;
    // A saved wave takes precedence over a saved planet, so one hint line at most is shown. With
    // neither, the choice is forced to a new game, because the disabled Continue button must not
    // stay selected.
    if (current.savedGame[Profile::SAVE_WAVE]) {
        Parts::addLine(*this, lineX, kContinueY - kLineDrop, TEXT_SOLOCONTINUEGAMEHINT1);
    } else if (current.savedGame[Profile::SAVE_PLANET]) {
        Parts::addLine(*this, lineX, kContinueY - kLineDrop, TEXT_SOLOCONTINUEGAMEHINT2);
    } else {
        _missionChoice = MISSION_NEW;
        _continueButton->bDisabled = true;
        _continueButton->_disabledHint = MenuScreenLayout::text(TEXT_SOLOCONTINUEGAMEHINTDISABLED);
    }
    addChild(new MenuRadioButton(x, kNewY, 0.0f, MenuScreenLayout::text(TEXT_SOLONEWGAME),
                                 UString(), &_missionChoice, MISSION_NEW));
    Parts::addLine(*this, lineX, kNewY - kLineDrop,
                   current.hasSavedGame() ? TEXT_SOLONEWGAMEHINT1 : TEXT_SOLONEWGAMEHINT2);
    for (int d = 0; d < DIFFICULTIES; ++d) {
        // The buttons go down from y 0 in steps of 40, to -40 and -80, and each stands for its
        // index d in the profile's difficulty.
        auto* button = new MenuRadioButton(x + kDifficultyIndent, -kDifficultyPitch * float(d),
                                           0.0f, MenuScreenLayout::text(kDifficultyCaptions[d]),
                                           MenuScreenLayout::text(kDifficultyHints[d]),
                                           &current.difficulty, d);
        button->setScale(kDifficultyScale);
        _difficultyButtons[d] = button;
        addChild(button);
    }
    _difficultyButtons[kHardest]->_disabledHint = MenuScreenLayout::text(TEXT_FEATURELOCKED);
}

void ContextSoloGame::addCareerPanel() {
    const float x = Camera::halfWidth() - kCareerInset;
    auto* panel =
        new FramePanelAnimated(x, kCareerPanelY, 0.0f, MenuScreenLayout::text(TEXT_MYCAREER),
                               kCareerPanelWidth, kCareerPanelHeight, false);
    // The table holds the addresses of the member pointers, so the loop below fills in the members
    // themselves. Buttons, captions and hints go by the same index: a new entry needs its place in
    // all three, a higher loop count and a lower row for the link.
    MenuButton** buttons[] = {&_medalsButton, &_statisticsButton, &_unlockablesButton,
                              &_uploadCareerButton};
    const TextId captions[] = {TEXT_MEDALS, TEXT_STATISTICS, TEXT_UNLOCKABLES, TEXT_UPLOADCAREER};
    const UString hints[] = {UString(), UString(), UString(),
                             MenuScreenLayout::text(TEXT_UPLOADCAREERHINT)};
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = new MenuButton(x, kCareerTopY - kCareerPitch * float(i), 0.0f,
                                     MenuScreenLayout::text(captions[i]), hints[i]);
        panel->addChild(*buttons[i]);
    }
    // The link takes the fifth row, at y = 100 - 50 * 4 = -100. No member keeps it, since this
    // screen does not poll it.
    auto* link = new MenuButtonLink(x, kCareerTopY - kCareerPitch * 4.0f, 0.0f,
                                    MenuScreenLayout::text(TEXT_WORLDWIDECAREERS),
                                    MenuScreenLayout::text(TEXT_WORLDWIDECAREERSHINT));
    link->_webAddress = "http://" + WebServerSettings::host() + "/zrk/careertable.php";
    panel->addChild(link);
    addChild(panel);
}

void ContextSoloGame::tickContents(double t, double dt) {
    // Runs before the children tick so that they see up-to-date disabled flags. A switch between
    // Continue and New made during this tick therefore reaches the difficulty buttons in the next
    // one.
    enableDifficulties();
    Context::tickContents(t, dt);
    pollCareerButtons();
    if (_nextButton->consumeActivated()) startGame();
}

// Difficulty can be picked for a new game only: with Continue chosen all three buttons are
// disabled, and with New the hardest still needs its unlock. The stored value is limited whatever
// the mission choice, so a locked profile's 2 becomes 1 before Next can start a session.
void ContextSoloGame::enableDifficulties() {
    Profile& current = profile();
    const bool bUnlocked = current.switches[Profile::UNLOCKABLEDIFFICULTY2] != 0;
    const bool bNew = _missionChoice == MISSION_NEW;
    _difficultyButtons[0]->bDisabled = !bNew;
    _difficultyButtons[1]->bDisabled = !bNew;
    _difficultyButtons[kHardest]->bDisabled = !bNew || !bUnlocked;
    if (!bUnlocked && current.difficulty > 1) current.difficulty = 1;
}

void ContextSoloGame::pollCareerButtons() {
    ContextManager* stack = GLOBAL->_contextManager.get();
    if (_medalsButton->consumeActivated()) stack->pushContext(new ContextCareerMedals());
    if (_statisticsButton->consumeActivated()) stack->pushContext(new ContextCareerStatistics());
    if (_unlockablesButton->consumeActivated()) stack->pushContext(new ContextCareerUnlockables());
    if (_uploadCareerButton->consumeActivated()) {
        // Uploading needs a configured network, so until then the press opens the network wizard
        // instead. The press is not remembered here.
        if (GLOBAL->_settings.bNetworkConfigured)
            stack->pushContext(new ContextCareerUpload());
        else
            stack->pushContext(new ContextNetWizard());
    }
}

void ContextSoloGame::startGame() {
    bFinished = true;
    // Both entries are cleared, since addMissionColumn takes either one as a game to continue.
    // This has to come before the ContextNetManager is built, because its constructor already
    // starts the session.
    if (_missionChoice == MISSION_NEW) {
        profile().savedGame[Profile::SAVE_WAVE] = 0;
        profile().savedGame[Profile::SAVE_PLANET] = 0;
    }
    GLOBAL->_contextManager->pushContext(new ContextNetManager(NetHost::GAME_SOLO, false, false));
}

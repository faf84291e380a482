#include "campaign/OverlayPauseMenu.h"

#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/FontQuad.h"
#include "gfx/Renderable.h"
#include "gfx/Skin.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/NetHost.h"
#include "net/NetRole.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "widgets/FramePanel.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuScreenLayout.h"

JEX_REGISTER_CLASS_BY_HASH(OverlayPauseMenu, 0x058a88f5u, ContextOverlay, Creation::SENT);

namespace {

// A player's name sits below and to the right of the pointer's tip, clear of
// the arrow, written from its left end (the flags move the text neither
// sideways nor down).
constexpr float kNameOffsetX = 35.0f;
constexpr float kNameOffsetY = -30.0f;
constexpr int kNameFlags = 3;

}  // namespace

OverlayPauseMenu::OverlayPauseMenu() {
    addChild(new FramePanel(0.0f, 0.0f, 0.0f, MenuScreenLayout::text(TEXT_PAUSED), 384.0f, 256.0f,
                            true));
    auto* resume = new MenuButton(0.0f, 25.0f, 0.0f, MenuScreenLayout::text(TEXT_RESUME),
                                  MenuScreenLayout::text(TEXT_RESUMEHINT));
    addChild(resume);
    _resumeButton.set(resume);
    auto* quit = new MenuButton(0.0f, -25.0f, 0.0f, MenuScreenLayout::text(TEXT_QUITGAME),
                                MenuScreenLayout::text(TEXT_QUITGAMEHINT));
    addChild(quit);
    _quitButton.set(quit);
}

OverlayPauseMenu::~OverlayPauseMenu() = default;

// In windowed mode a grabbed pointer that leaves the window now lets go, so
// the player can reach the desktop while paused. The screen stack rewrites the
// input's flag every frame from its top screen's pointer setting, so the
// setting goes there too, where it lasts.
void OverlayPauseMenu::releaseGrabAtEdge() {
    if (JEX->_input) JEX->_input->bReleaseMouseAtEdge = 1;
    Context* top =
        GLOBAL && GLOBAL->_contextManager ? GLOBAL->_contextManager->getTopContext() : nullptr;
    if (top) top->bShowPointer = true;
}

void OverlayPauseMenu::tickContents(double t, double dt) {
    releaseGrabAtEdge();
    ContextOverlay::tickContents(t, dt);
    MenuButton* resume = _resumeButton.get();
    if (resume && resume->consumeActivated()) bFinished = true;
    MenuButton* quit = _quitButton.get();
    const bool bQuit = quit && quit->consumeActivated();
    if (bQuit && timeInState > MIN_AGE) {
        if (NetRole* role = JexNetwork::currentRole()) role->quitReason = NetRole::QUIT_USER;
    }
}

void OverlayPauseMenu::drawContents() {
    if (!isShown()) {
        Context::drawContents();
        return;
    }
    MyRootObject* root = MyRootObject::current();
    if (root && root->gameController) root->gameController->render();
    Context::drawContents();
    if (GLOBAL && GLOBAL->_contextManager && GLOBAL->_contextManager->_pointerLayer)
        GLOBAL->_contextManager->_pointerLayer->render();
    drawOtherPointers();
}

// In a network game each player sees where the others point while they
// talk over the pause; a playback shows every recorded pointer, since no
// one at this computer moves any of them.
void OverlayPauseMenu::drawOtherPointers() {
    const NetRole* role = JexNetwork::currentRole();
    MyRootObject* root = MyRootObject::current();
    if (!role || role->gameType <= NetHost::GAME_TWO_PLAYERS || !root || !root->playerInfoList)
        return;
    const bool bPlayback = role->gameType == NetHost::GAME_PLAYBACK;
    FontQuad* font = GLOBAL ? GLOBAL->_fontSmall : nullptr;
    Renderable pointer;
    pointer.set(findResource<Skin>("mousePointer:0"), nullptr, nullptr, nullptr);
    for (BasicLink* link = root->playerInfoList->_firstChild; link; link = link->_next) {
        if (link->isSkipped()) continue;
        const auto* player = static_cast<const PlayerInfo*>(link);
        if (!bPlayback && player->isLocal()) continue;
        const Vec3 at = player->_pointerPos;
        pointer.set(nullptr, &at, nullptr, nullptr);
        pointer.draw();
        if (font)
            font->drawTextAt(at.x + kNameOffsetX, at.y + kNameOffsetY, at.z, playerID2color(player),
                             kNameFlags, player->_playerName);
    }
}

#include "campaign/OverlayPauseMenu.h"

#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "core/Jex.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "widgets/FramePanel.h"
#include "widgets/MenuButton.h"

JEX_REGISTER_CLASS_BY_HASH(OverlayPauseMenu, 0x058a88f5u, ContextOverlay,
                           newInstanceOf<OverlayPauseMenu, BasicLink>);

namespace {

UString text(TextId number) {
    return UString(JEX->_language->getText(number));
}

}  // namespace

OverlayPauseMenu::OverlayPauseMenu() {
    addChild(new FramePanel(0.0f, 0.0f, 0.0f, text(TEXT_PAUSED), 384.0f, 256.0f, true));
    _resumeButton = new MenuButton(0.0f, 25.0f, 0.0f, text(TEXT_RESUME), text(TEXT_RESUMEHINT));
    addChild(_resumeButton);
    _quitButton = new MenuButton(0.0f, -25.0f, 0.0f, text(TEXT_QUITGAME), text(TEXT_QUITGAMEHINT));
    addChild(_quitButton);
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
    if (_resumeButton->consumeActivated()) bFinished = true;
    const bool bQuit = _quitButton->consumeActivated();
    if (bQuit && timeInState > MIN_AGE) {
        if (NetRole* role = JexNetwork::currentRole()) role->quitReason = NetRole::QUIT_USER;
    }
}

void OverlayPauseMenu::drawContents() {
    MyRootObject* root = MyRootObject::current();
    if (root && root->gameController) root->gameController->render();
    Context::drawContents();
    if (GLOBAL && GLOBAL->_contextManager && GLOBAL->_contextManager->_pointerLayer)
        GLOBAL->_contextManager->_pointerLayer->render();
}

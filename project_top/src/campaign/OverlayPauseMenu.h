#pragma once

#include "campaign/ContextOverlay.h"
#include "core/ObjectRef.h"

class MenuButton;

// The in-game pause menu: an overlay that the server opens when a player
// presses Escape or Pause. It holds a framed panel with Resume and Quit;
// while it is shown the frozen game stays visible beneath it. Resume closes
// it through the overlay's close request; Quit ends the session for the host
// where it was clicked. Both count only once the menu is MIN_AGE old, so a
// click or key meant for the game does not act on it.
class OverlayPauseMenu : public ContextOverlay {
    JEX_DECLARE_CLASS()

public:
    OverlayPauseMenu();
    ~OverlayPauseMenu() override;

    // The overlay's skip and close handling, then the two buttons.
    void tickContents(double t, double dt) override;
    // Shown by the root: the game controller's picture, the menu, the screen
    // stack's pointer over it, then the other players' pointers with their
    // names. Anywhere else only the menu.
    void drawContents() override;

    // Owned as children. A server's message may release them: a button that
    // is gone is never pressed.
    ObjectRefTo<MenuButton> _resumeButton{this};
    ObjectRefTo<MenuButton> _quitButton{this};

private:
    void releaseGrabAtEdge();
    void drawOtherPointers();
};

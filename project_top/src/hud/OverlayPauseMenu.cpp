/*
 * Renders the game controller's picture before the overlay's children so that the children land on
 * top; without a controller only the children are drawn.
 */
#include "hud/OverlayPauseMenu.h"

#include "game/GameController.h"
#include "game/MyRootObject.h"

JEX_REGISTER_CLASS_BY_HASH(OverlayPauseMenu, 0x058a88f5u, ContextOverlay,
                           newInstanceOf<OverlayPauseMenu, BasicLink>);

void OverlayPauseMenu::drawContents() {
    MyRootObject* root = MyRootObject::current();
    if (root && root->gameController) root->gameController->render();
    Context::drawContents();
}

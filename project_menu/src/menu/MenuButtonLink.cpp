/*
 * After the base button's own handling, an activation leaves the address with the global object
 * and asks the screen stack to quit.
 */
#include "menu/MenuButtonLink.h"

#include "shell/ContextManager.h"
#include "shell/Global.h"

MenuButtonLink::MenuButtonLink(float x, float y, float z, const UString& caption,
                               const UString& hint)
    : MenuButton(x, y, z, caption, hint) {}

MenuButtonLink::~MenuButtonLink() = default;

void MenuButtonLink::activate() {
    MenuButton::activate();
    GLOBAL->_pendingWebAddress = _webAddress;
    GLOBAL->_contextManager->bQuitRequest = true;
}

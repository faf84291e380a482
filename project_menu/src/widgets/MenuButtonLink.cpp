/*
 * Turns an activation into opening a web page, with two ways out: success records the address and
 * requests the quit, while failure logs the page and pushes a message box.
 */
#include "widgets/MenuButtonLink.h"

#include "core/Logger.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/WebBrowser.h"
#include "widgets/ContextMessageBox.h"

MenuButtonLink::MenuButtonLink(float x, float y, float z, const UString& caption,
                               const UString& hint)
    : MenuButton(x, y, z, caption, hint) {}

MenuButtonLink::~MenuButtonLink() = default;

void MenuButtonLink::activate() {
    MenuButton::activate();
    if (WebBrowser::open(_webAddress)) {
        GLOBAL->_pendingWebAddress = _webAddress;
        // Requested only once open has reported success, so a failed attempt leaves the program
        // running to show the box.
        GLOBAL->_contextManager->bQuitRequest = true;
        return;
    }
    reportFailure();
}

// The game goes on; the box names the page so that the player can open it
// by hand.
void MenuButtonLink::reportFailure() {
    const std::string where = WebBrowser::argumentFor(_webAddress);
    logComponent("MenuButtonLink", UString("Could not open the page ") + where.c_str() + ".");
    auto* box = new ContextMessageBox();
    box->_title = _caption;
    box->_text = ContextMessageBox::text(TEXT_FAILED) + "|" + where.c_str();
    box->layout();
    GLOBAL->_contextManager->pushContext(box);
}

/*
 * Builds a fixed menu page: the constructor places a title, two link buttons and Back. The screen
 * has no tick code of its own, so what happens on a click is left to the buttons and the base
 * class.
 */
#include "screens/ContextHelp.h"

#include "net/WebServerSettings.h"
#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuButtonLink.h"
#include "widgets/MenuScreenLayout.h"

namespace {

constexpr float kDocumentationY = 50.0f;
constexpr float kOnlineHelpY = 0.0f;
const char kDocumentationAddress[] = "./readme.htm";
// Brings the slash that follows the host, which is put in front of it without a separator.
const char kOnlineHelpPath[] = "/zrk/onlinehelp.php";

void addLink(ContextHelp* screen, float y, TextId caption, TextId hint, const UString& address) {
    auto* link = new MenuButtonLink(0.0f, y, 0.0f, MenuScreenLayout::text(caption),
                                    MenuScreenLayout::text(hint));
    // Set separately, as the button's constructor is given only the place and the texts.
    link->_webAddress = address;
    screen->addChild(link);
}

}  // namespace

ContextHelp::ContextHelp() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    MenuScreenLayout::addTitle(this, TEXT_HELPTITLE);
    addLink(this, kDocumentationY, TEXT_DOCUMENTATION, TEXT_DOCUMENTATIONHINT,
            kDocumentationAddress);
    addLink(this, kOnlineHelpY, TEXT_ONLINEHELP, TEXT_ONLINEHELPHINT,
            "http://" + WebServerSettings::host() + kOnlineHelpPath);
    MenuScreenLayout::addBackButton(this, TEXT_BACK);
}

ContextHelp::~ContextHelp() = default;

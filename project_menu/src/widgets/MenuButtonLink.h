#pragma once

#include "widgets/MenuButton.h"

// A button that leads to a web page: activated, it opens its address in a
// browser (shell/WebBrowser.h). When a browser took the page, the button
// stores the address as the global object's pending web address and raises
// the screen stack's quit request, so the program ends after this frame
// while the browser runs on. When nothing could open the page, a message box
// says so, naming the page, and the program goes on.
class MenuButtonLink : public MenuButton {
public:
    MenuButtonLink(float x, float y, float z, const UString& caption, const UString& hint);
    ~MenuButtonLink() override;

    void activate() override;

    // A whole address (scheme, host and path) or "./readme.htm"; set by the
    // screen after construction.
    UString _webAddress;

private:
    void reportFailure();
};

#pragma once

#include "menu/MenuButton.h"

// A button that leads to a web page: activated, it stores its address as the
// global object's pending web address and raises the screen stack's quit
// request. The program ends after this frame and opens the page in a browser
// at shutdown; the button opens nothing itself. An empty address still ends
// the program.
class MenuButtonLink : public MenuButton {
public:
    MenuButtonLink(float x, float y, float z, const UString& caption, const UString& hint);
    ~MenuButtonLink() override;

    void activate() override;

    // A whole address (scheme, host and path) or "./readme.htm"; set by the
    // screen after construction.
    UString _webAddress;
};

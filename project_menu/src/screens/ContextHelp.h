#pragma once

#include "shell/ContextMenuScreen.h"

// The help screen: a title, a link to the documentation that comes with the
// program, a link to the on-line help of the web server, and Back. Following
// a link ends the program and opens the page afterwards.
class ContextHelp : public ContextMenuScreen {
public:
    ContextHelp();
    ~ContextHelp() override;
};

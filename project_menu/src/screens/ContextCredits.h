#pragma once

#include "shell/ContextMenuScreen.h"

class ContextScroller;

// The credits: the menu backdrop behind, the version in the bottom-right
// corner and the credits climbing in a scroller. It ends after 124 s, or
// earlier through Escape, a fire key or a click.
class ContextCredits : public ContextMenuScreen {
public:
    ContextCredits();
    ~ContextCredits() override;

    ContextScroller* _scroller = nullptr;
};

// Appends the product's title and the credits' sixty lines to a scroller;
// callers may add lines of their own after them.
void buildCredits(ContextScroller* scroller);

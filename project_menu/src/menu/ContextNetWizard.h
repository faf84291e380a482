#pragma once

#include "shell/ContextMenuScreen.h"

// The network wizard's entry screen, opened wherever the network must be
// configured first. Here it shows its title and a Cancel button only; the
// wizard's pages, which set the settings record's network-configured flag,
// come with the options screens.
class ContextNetWizard : public ContextMenuScreen {
public:
    ContextNetWizard();
    ~ContextNetWizard() override;
};

#pragma once

#include "shell/ContextMenuScreen.h"

class MenuButton;

// The options menu: a column of buttons that open the gameplay, controls,
// graphics and sound screens, the network wizard and help, and in an
// edition of several languages a button that asks for a new language at the
// next start. It changes and applies no setting itself.
class ContextOptions : public ContextMenuScreen {
public:
    ContextOptions();
    ~ContextOptions() override;

    // The children tick, then every activated button pushes its screen, in
    // the order of the members.
    void tickContents(double t, double dt) override;

    MenuButton* _gameplayButton = nullptr;
    MenuButton* _controlsButton = nullptr;
    MenuButton* _graphicsButton = nullptr;
    MenuButton* _soundButton = nullptr;
    MenuButton* _networkWizardButton = nullptr;
    // Null in a single-language edition.
    MenuButton* _languageButton = nullptr;
    MenuButton* _helpButton = nullptr;

private:
    void askForLanguageAtNextStart();
};

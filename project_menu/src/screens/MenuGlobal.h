#pragma once

#include <memory>

#include "shell/Global.h"

// The application object with the menu library's own pieces: it builds the
// themes, the backdrop, the snowfall, the start-up screens, the language
// picker and the Escape confirmation that the shell starts but may not
// include. The game derives from it and adds the main menu.
class MenuGlobal : public Global {
public:
    MenuGlobal();
    // The backdrop, the snowfall and the themes go before the shell deletes
    // the screen stack.
    ~MenuGlobal() override;

    void createFurniture() override;
    // Only the top screen runs, so they show in the reverse order of their
    // push: the auto-configuration first, then the crash report when a crash
    // is left to report, the splash, the intro, the main menu.
    void createStartupScreens() override;
    Context* createLanguagePicker() override;
    Context* createConfirmation(int32_t* result) override;

private:
    // The owners of the furniture that the shell's pointers of the same
    // names borrow; declared so that the backdrop goes first, then the
    // snowfall, the standard theme and the minimal one.
    std::unique_ptr<GUIthemeMinimal> ownedThemeMinimal;
    std::unique_ptr<GUIthemeStandard> ownedThemeStandard;
    std::unique_ptr<ContextSnow> ownedSnow;
    std::unique_ptr<ContextBackdrop> ownedBackdrop;
};

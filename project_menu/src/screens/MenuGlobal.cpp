/*
 * Creates the menu's concrete screens, themes and backdrops for the shell. The themes and
 * backdrops are owned here by unique_ptr and published as plain pointers, which are valid from
 * createFurniture() until destruction. Screens are allocated with new and handed on, either to the
 * context manager or to the caller.
 */
#include "screens/MenuGlobal.h"

#include "core/CrashFiles.h"
#include "screens/ContextAutoConfigure.h"
#include "screens/ContextCrashReport.h"
#include "screens/ContextIntro.h"
#include "screens/ContextLanguage.h"
#include "screens/ContextSplash.h"
#include "shell/ContextManager.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/ContextMessageBox.h"
#include "widgets/ContextSnow.h"
#include "widgets/GUIthemeMinimal.h"
#include "widgets/GUIthemeStandard.h"

// Defined here, where the furniture's classes are complete.
MenuGlobal::MenuGlobal() = default;

// The owning members are destroyed after this body, so the plain pointers are cleared while their
// targets still exist.
MenuGlobal::~MenuGlobal() {
    _backdrop = nullptr;
    _snow = nullptr;
    _themeStandard = nullptr;
    _themeMinimal = nullptr;
}

void MenuGlobal::createFurniture() {
    ownedThemeStandard = std::make_unique<GUIthemeStandard>();
    ownedThemeMinimal = std::make_unique<GUIthemeMinimal>();
    ownedBackdrop = std::make_unique<ContextBackdrop>();
    ownedSnow = std::make_unique<ContextSnow>();
    _themeStandard = ownedThemeStandard.get();
    _themeMinimal = ownedThemeMinimal.get();
    _backdrop = ownedBackdrop.get();
    _snow = ownedSnow.get();
}

void MenuGlobal::createStartupScreens() {
    // The last screen pushed lies on top and comes first: auto-configure, then the crash report if
    // there is a log, then the splash, and the intro at the bottom.
    _contextManager->pushContext(new ContextIntro());
    _contextManager->pushContext(new ContextSplash());
    if (crashLogExists()) _contextManager->pushContext(new ContextCrashReport());
    _contextManager->pushContext(new ContextAutoConfigure());
}

Context* MenuGlobal::createLanguagePicker() {
    return new ContextLanguage();
}

Context* MenuGlobal::createConfirmation(int32_t* result) {
    auto* box = new ContextMessageBox();
    box->_text = ContextMessageBox::text(TEXT_CONFIRM);
    box->_caption1 = ContextMessageBox::text(TEXT_YES);
    box->_caption2 = ContextMessageBox::text(TEXT_NO);
    // The box holds the address of the caller's variable, which therefore has to outlive it.
    box->_result = result;
    // Laid out last, once the text and both captions are set.
    box->layout();
    return box;
}

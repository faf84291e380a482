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

MenuGlobal::~MenuGlobal() {
    delete _backdrop;
    _backdrop = nullptr;
    delete _snow;
    _snow = nullptr;
    delete _themeStandard;
    _themeStandard = nullptr;
    delete _themeMinimal;
    _themeMinimal = nullptr;
}

void MenuGlobal::createFurniture() {
    _themeStandard = new GUIthemeStandard();
    _themeMinimal = new GUIthemeMinimal();
    _backdrop = new ContextBackdrop();
    _snow = new ContextSnow();
}

void MenuGlobal::createStartupScreens() {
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
    box->_result = result;
    box->layout();
    return box;
}

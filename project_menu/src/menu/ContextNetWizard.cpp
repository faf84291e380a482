/*
 * Assembles the wizard's entry screen from the shared backdrop, a title and a Cancel button at the
 * bottom left.
 */
#include "menu/ContextNetWizard.h"

#include "menu/ContextBackdrop.h"
#include "menu/MenuLayout.h"
#include "shell/Global.h"

ContextNetWizard::ContextNetWizard() {
    bDeleteWhenFinished = true;
    _background = GLOBAL->_backdrop;
    MenuLayout::addTitle(this, TEXT_NETWORKWIZARD);
    MenuLayout::addBackButton(this, MenuLayout::leftButtonX(), TEXT_CANCEL);
}

ContextNetWizard::~ContextNetWizard() = default;

/*
 * Responds like a plain button, then marks whichever screen is on top of the stack as finished;
 * without one, nothing more happens.
 */
#include "widgets/MenuButtonBack.h"

#include "shell/ContextManager.h"
#include "shell/Global.h"

MenuButtonBack::MenuButtonBack(float x, float y, float z, const UString& caption,
                               const UString& hint)
    : MenuButton(x, y, z, caption, hint) {}

MenuButtonBack::~MenuButtonBack() = default;

void MenuButtonBack::activate() {
    MenuButton::activate();
    if (Context* top = GLOBAL->_contextManager->getTopContext()) top->bFinished = true;
}

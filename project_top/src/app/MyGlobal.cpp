#include "app/MyGlobal.h"

#include "app/MyContextMain.h"
#include "shell/ContextManager.h"

void MyGlobal::createMainMenu() {
    _contextManager->pushContext(new MyContextMain());
}

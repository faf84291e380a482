#include "app/MyGlobal.h"

#include "app/MyContextMain.h"
#include "session/ContextNetManager.h"
#include "shell/ContextManager.h"

// The screen stack only detaches the screens left on it, so the session
// screen, with its roles and sockets, is deleted here; it clears the pointer.
MyGlobal::~MyGlobal() {
    delete _netManager;
}

void MyGlobal::createMainMenu() {
    _contextManager->pushContext(new MyContextMain());
}

#include "app/MyGlobal.h"

#include "app/MyContextMain.h"
#include "session/ContextNetManager.h"
#include "shell/ContextManager.h"

MyGlobal::MyGlobal() {
    CampaignPlayers::install(&_shipPlayers);
}

// The screen stack only detaches the screens left on it, so the session
// screen, with its roles and sockets, is deleted here; it clears the pointer.
// Its games are gone before their players' answer goes.
MyGlobal::~MyGlobal() {
    delete _netManager;
    CampaignPlayers::install(nullptr);
}

void MyGlobal::createMainMenu() {
    _contextManager->pushContext(new MyContextMain());
}

/*
 * Hands the shared screen stack a new chooser when a game starts.
 */
#include "app/MyContextMain.h"

#include "session/ContextStartGame.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"

void MyContextMain::onStartGame() {
    GLOBAL->_contextManager->pushContext(new ContextStartGame());
}

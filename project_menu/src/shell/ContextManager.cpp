#include "shell/ContextManager.h"

JEX_REGISTER_CLASS_BY_NAME(ContextManager, "ContextManager", Context, nullptr);

void ContextManager::pushContext(Context* screen) {
    addChild(screen);
}

#include "shell/Global.h"

#include "shell/ContextManager.h"

Global* GLOBAL = nullptr;

namespace {

// The blank screen clears to opaque black, so the picture is defined even
// while the engine leaves the back buffer alone.
const UColor kBlank(0, 0, 0, 255);

}  // namespace

Global::Global() = default;

Global::~Global() {
    delete _contextManager;
    _contextManager = nullptr;
}

void Global::initPreLoader() {
    _contextManager = new ContextManager();
    auto* blank = new Context();
    blank->_clearColour = kBlank;
    _contextManager->pushContext(blank);
}

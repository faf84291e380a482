#include "app/MyGlobal.h"

#include "gfx/Context.h"
#include "shell/ContextManager.h"

namespace {

// The blank screen clears to opaque black, so the picture is defined even
// while the engine leaves the back buffer alone.
const UColor kBlank(0, 0, 0, 255);

}  // namespace

void MyGlobal::createMainMenu() {
    auto* blank = new Context();
    blank->_clearColour = kBlank;
    _contextManager->pushContext(blank);
}

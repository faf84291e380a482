#include "menu/ContextMain.h"

namespace {

// A deep night blue behind the menu.
const UColor kNightSky(8, 12, 40, 255);

}  // namespace

ContextMain::ContextMain() {
    _clearColour = kNightSky;
}

/*
 * Passes overlay requests to one installed function; without one, create reports an error and
 * returns null, which callers must handle.
 */
#include "campaign/StoryOverlays.h"

#include "core/ErrorManager.h"

namespace {

StoryOverlays::Maker gMaker = nullptr;

}  // namespace

ContextOverlay* StoryOverlays::create(int type) {
    if (!gMaker) {
        JEX_ERROR("There is no story overlay maker.");
        return nullptr;
    }
    return gMaker(type);
}

bool StoryOverlays::installMaker(Maker maker) {
    gMaker = maker;
    return true;
}

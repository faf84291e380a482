/*
 * Keeps one pointer, null until install; a later install replaces it.
 */
#include "campaign/SessionLink.h"

namespace {

SessionLink* gLink = nullptr;

}  // namespace

SessionLink* SessionLink::current() {
    return gLink;
}

bool SessionLink::install(SessionLink* link) {
    gLink = link;
    return true;
}

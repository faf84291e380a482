/*
 * Empties the list by nulling its first reference until none remains; each set(nullptr) must
 * unlink that reference, or the loop never ends.
 */
#include "core/ReferrerList.h"

#include "core/ObjectRef.h"

ReferrerList::~ReferrerList() {
    clear();
}

void ReferrerList::clear() {
    while (_firstChild) static_cast<ObjectRef*>(_firstChild)->set(nullptr);
}

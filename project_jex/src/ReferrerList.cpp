/*
 * Clears the references still pointing at a dying object; set(nullptr) unlinks the first one,
 * which moves the loop on.
 */
#include "ReferrerList.h"

#include "ObjectRef.h"

ReferrerList::~ReferrerList() {
    while (_firstChild) static_cast<ObjectRef*>(_firstChild)->set(nullptr);
}

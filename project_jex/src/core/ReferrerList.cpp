#include "core/ReferrerList.h"

#include "core/ObjectRef.h"

ReferrerList::~ReferrerList() {
    while (_firstChild) static_cast<ObjectRef*>(_firstChild)->set(nullptr);
}

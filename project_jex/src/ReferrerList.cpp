#include "ReferrerList.h"

ReferrerList::~ReferrerList() {
    while (_firstChild) unlinkChild(_firstChild);
}

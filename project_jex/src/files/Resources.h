#pragma once

#include "core/Jex.h"
#include "files/ResourceManager.h"

// The engine's resource of class T under the name, checked as
// ResourceManager::findAs checks it; without bMustExist a missing name yields
// null for callers that have a fallback.
template <class T>
T* findResource(const UString& name, bool bMustExist = true) {
    return JEX->_resourceManager->findAs<T>(name, bMustExist);
}

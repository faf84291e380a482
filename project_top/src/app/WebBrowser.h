#pragma once

#include <sys/types.h>

#include "core/UString.h"

// Opens the web page that a menu link chose, once the program has finished.
// The browser is started directly (no shell) with the address as its one
// argument, and only for web addresses and the local readme.
class WebBrowser {
public:
    // The browser program, looked up on the PATH.
    static inline UString command = "firefox";

    static bool isAllowedAddress(const UString& address);
    // The browser's process, which runs on after the program; -1 when the
    // address is refused or no process could be started.
    static pid_t open(const UString& address);
};

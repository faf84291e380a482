#pragma once

#include <sys/types.h>

#include <string>

#include "core/UString.h"

// Opens a web page that a menu link chose: the configured browser, or the
// desktop's opener where the browser is missing or gives up at once. Each is
// started directly (fork and exec, no shell) with the address as its one
// argument, and only for web addresses and the local readme, which is
// handed over as the whole path of the file in the working folder.
class WebBrowser {
public:
    // Programs tried in this order, looked up on the PATH unless they hold
    // a slash.
    static inline UString command = "firefox";
    static inline UString fallback = "xdg-open";
    // How long a started program may take to fail before it counts as open.
    static inline double settleSeconds = 0.5;

    static bool isAllowedAddress(const UString& address);
    // What the program is given for the address: the readme's whole path,
    // otherwise the address itself.
    static std::string argumentFor(const UString& address);
    // True when a program took the page: it runs on (also after this
    // program ends), or it ended within the settling time reporting success.
    // False when the address is refused, the readme is missing, or neither
    // program could be started or both failed at once.
    static bool open(const UString& address);

private:
    // The program file for a command name; empty when there is none.
    static std::string locate(const UString& name);
    // Starts the program with the argument; its process, or -1 when exec
    // failed.
    static pid_t start(const std::string& program, const std::string& argument);
    // Whether the started program still runs or ended reporting success
    // after the settling time.
    static bool settles(pid_t child);
};

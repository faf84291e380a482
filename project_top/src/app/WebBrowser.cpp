/*
 * Filters a link address by exact name or case-sensitive prefix, then forks and replaces the child
 * with the browser while the caller carries on.
 */
#include "app/WebBrowser.h"

#include <unistd.h>

#include <cstring>

namespace {

bool startsWith(const UString& text, const char* prefix) {
    return strncmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

}  // namespace

bool WebBrowser::isAllowedAddress(const UString& address) {
    return address == "./readme.htm" || startsWith(address, "http://") ||
           startsWith(address, "https://");
}

pid_t WebBrowser::open(const UString& address) {
    if (!isAllowedAddress(address)) return -1;
    const pid_t child = fork();
    if (child == 0) {
        execlp(command.c_str(), command.c_str(), address.c_str(), static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit ends the child without running the program's exit
        // handlers a second time.
        _exit(127);
    }
    return child;
}

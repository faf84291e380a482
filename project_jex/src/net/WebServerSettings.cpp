/*
 * Keeps one process-wide host string, set to the default at the first call.
 */
#include "net/WebServerSettings.h"

const UString& WebServerSettings::host() {
    return stored();
}

void WebServerSettings::setHost(const UString& host) {
    stored() = host;
}

UString& WebServerSettings::stored() {
    static UString value(DEFAULT_HOST);
    return value;
}

/*
 * Keeps one process-wide address in a function-local static, built from the defaults on first use.
 */
#include "net/LanDiscoverySettings.h"

const NetAddress& LanDiscoverySettings::address() {
    return stored();
}

void LanDiscoverySettings::setAddress(const NetAddress& address) {
    stored() = address;
}

NetAddress& LanDiscoverySettings::stored() {
    static NetAddress value(DEFAULT_IP, DEFAULT_PORT);
    return value;
}

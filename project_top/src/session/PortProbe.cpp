/*
 * Tests an address by binding a temporary UDP socket; failing to create that socket also counts as
 * not bindable.
 */
#include "session/PortProbe.h"

#include <sys/socket.h>
#include <unistd.h>

#include "net/NetAddress.h"

bool PortProbe::canBind(const NetAddress& address) {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0) return false;
    const bool bBound = bind(probe, address.getSockAddr(), NetAddress::sizeofSockAddr) == 0;
    close(probe);
    return bBound;
}

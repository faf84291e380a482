#include "net/JexNetwork.h"

#include <cstring>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "core/TimeKeeper.h"
#include "files/FileSystem.h"
#include "files/MemoryIniFile.h"
#include "net/EmulatedPacket.h"

JEX_REGISTER_CLASS_BY_NAME(JexNetwork, "JexNetwork", JexNetwork, nullptr);

namespace {}  // namespace

JexNetwork::JexNetwork() {
    logComponent("JexNetwork", "Starting...");
    bEmulateLocalhost = true;
    if (JEX && JEX->_config) {
        MemoryIniFile* config = JEX->_config;
        if (!config->hasKey("JexNetwork", "bEmulateLocalhost")) {
            config->setBool("JexNetwork", "bEmulateLocalhost", bEmulateLocalhost);
        }
        bEmulateLocalhost = config->getBool("JexNetwork", "bEmulateLocalhost");
    }
    logComponent("JexNetwork", "Done.");
}

JexNetwork::~JexNetwork() {
    logComponent("~JexNetwork", "Cleaning up...");
    logComponent("~JexNetwork", "Done.");
}

NetRole* JexNetwork::currentRole() {
    if (!JEX || !JEX->_network) return nullptr;
    return JEX->_network->_currentRole;
}

double JexNetwork::now() {
    if (JEX && JEX->_timeKeeper) return JEX->_timeKeeper->now();
    return getTicks() / 1000.0;
}

UString JexNetwork::errorText(int32_t error) {
    return UString(std::strerror(error));
}

uint16_t JexNetwork::nextEmulatedPort() {
    return _nextEmulatedPort++;
}

void JexNetwork::queueEmulatedPacket(NetAddress from, NetAddress to, const uint8_t* data,
                                     int32_t length) {
    _emulatedQueue.addLast(new EmulatedPacket(from, to, data, length));
}

bool JexNetwork::receiveEmulatedPacket(NetAddress& from, const NetAddress& to, uint8_t* buffer,
                                       int32_t capacity, int32_t& length) {
    for (BasicLink* link = _emulatedQueue._firstChild; link; link = link->_next) {
        if (link->bDead || link->bDetached) continue;
        auto* queued = static_cast<EmulatedPacket*>(link);
        if (!queued->to.sameEndpoint(to)) continue;
        JEX_ASSERT(queued->length <= capacity);
        _emulatedQueue.unlinkChild(queued);
        from = queued->from;
        length = queued->length;
        if (length > 0) std::memcpy(buffer, queued->data.get(), length);
        queued->release();
        return true;
    }
    return false;
}

// Emulated ports are never handed out twice, so datagrams addressed to a
// closed connection could never be received; they go with it.
void JexNetwork::flushEmulatedPackets(const NetAddress& address) {
    BasicLink* link = _emulatedQueue._firstChild;
    while (link) {
        BasicLink* next = link->_next;
        auto* queued = static_cast<EmulatedPacket*>(link);
        if (!link->bDead && !link->bDetached &&
            (queued->from.sameEndpoint(address) || queued->to.sameEndpoint(address))) {
            _emulatedQueue.unlinkChild(queued);
            queued->release();
        }
        link = next;
    }
    logComponent("flushEmulatedPackets",
                 formatString("Flushed packets for %s, queue length is now %d.",
                              address.toString().c_str(), _emulatedQueue.countChildren()));
}

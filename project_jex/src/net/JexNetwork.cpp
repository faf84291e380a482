/*
 * Settles the localhost-emulation switch and the service addresses from the configuration at
 * construction, then carries datagrams between connections inside the process. A sender queues a
 * datagram with both endpoints, the receiver takes out the oldest one addressed to it, and closing
 * a connection flushes what is left for its address. The static role and clock lookups also work
 * without an engine.
 */
#include "net/JexNetwork.h"

#include <cstring>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "core/TimeKeeper.h"
#include "files/FileSystem.h"
#include "files/MemoryIniFile.h"
#include "net/LanDiscoverySettings.h"
#include "net/WebServerSettings.h"

JEX_REGISTER_CLASS_BY_NAME(JexNetwork, "JexNetwork", JexNetwork, Creation::NONE);

JexNetwork::JexNetwork() {
    logComponent("JexNetwork", "Starting...");
    bEmulateLocalhost = true;
    if (JEX && JEX->_config) {
        MemoryIniFile* config = JEX->_config.get();
        // Writing the default first puts the key in the configuration, where a user can find and
        // change it; the read below then has one path for both cases.
        if (!config->hasKey("JexNetwork", "bEmulateLocalhost")) {
            config->setBool("JexNetwork", "bEmulateLocalhost", bEmulateLocalhost);
        }
        bEmulateLocalhost = config->getBool("JexNetwork", "bEmulateLocalhost");
        readServiceAddresses(*config);
    }
    logComponent("JexNetwork", "Done.");
}

// The web server and the LAN discovery address may be pointed elsewhere, at
// the project's own servers on the machine above all. A discovery address
// that is not four numbers and a port keeps the default.
void JexNetwork::readServiceAddresses(MemoryIniFile& config) {
    WebServerSettings::setHost(
        config.getString("JexNetwork", "webServer", WebServerSettings::host()));
    NetAddress discovery;
    if (NetAddress::readDotted(config.getString("JexNetwork", "lanDiscoveryAddress",
                                                LanDiscoverySettings::address().toString()),
                               discovery)) {
        LanDiscoverySettings::setAddress(discovery);
    }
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
    _emulatedQueue.push(from, to, 0.0, data, length);
}

bool JexNetwork::receiveEmulatedPacket(NetAddress& from, const NetAddress& to, uint8_t* buffer,
                                       int32_t capacity, int32_t& length) {
    // Address and port must both match, so datagrams for other connections keep their place in the
    // queue.
    const int slot = _emulatedQueue.findOldest(
        [&to](const DatagramQueue::Datagram& queued) { return queued.to.sameEndpoint(to); });
    if (slot < 0) return false;
    const DatagramQueue::Datagram& queued = _emulatedQueue.at(slot);
    length = static_cast<int32_t>(queued.bytes.size());
    JEX_ASSERT(length <= capacity);
    from = queued.from;
    // The copy comes before the removal because queued refers to the slot itself. An empty
    // datagram skips memcpy, as its data pointer may be null, yet still counts as received.
    if (length > 0) std::memcpy(buffer, queued.bytes.data(), length);
    _emulatedQueue.remove(slot);
    return true;
}

// Emulated ports are never handed out twice, so datagrams addressed to a
// closed connection could never be received; they go with it.
void JexNetwork::flushEmulatedPackets(const NetAddress& address) {
    // Both directions go: when port 3 closes, datagrams from 3 to 1 and from 1 to 3 are dropped,
    // while one from 1 to 2 stays.
    _emulatedQueue.removeIf([&address](const DatagramQueue::Datagram& queued) {
        return queued.from.sameEndpoint(address) || queued.to.sameEndpoint(address);
    });
    logComponent("flushEmulatedPackets",
                 formatString("Flushed packets for %s, queue length is now %d.",
                              address.toString().c_str(), _emulatedQueue.count()));
}

// Feeds arbitrary datagrams to a server and a client that have just completed
// their handshake over the in-process link: as raw bytes, as a control
// datagram, or as a data datagram under the peer's own UID, from the peer's
// address or a stranger's. A datagram must never stop the program, read
// beyond its length or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/GameInfo.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/NetAddress.h"
#include "net/NetConnection.h"
#include "net/NetHost.h"
#include "support/InstalledService.h"

namespace {

// The engine services that hosts use, made once.
struct Engine {
    Engine() {
        JEX = &jex;
        // English without naming the input keys: hosts read texts only,
        // and no input service exists here.
        language.currentLanguage = 0;
        installedLanguage.emplace(jex._language, language);
        network = std::make_unique<JexNetwork>();
        installedNetwork.emplace(jex._network, *network);
    }

    Jex jex;
    Language language;
    std::unique_ptr<JexNetwork> network;
    std::optional<InstalledService<Language>> installedLanguage;
    std::optional<InstalledService<JexNetwork>> installedNetwork;
};

std::unique_ptr<NetHost> makeHost(bool isServer) {
    auto host = std::make_unique<NetHost>(GAME_NAME, 3.6, "Fuzz", NetHost::GAME_LAN, isServer);
    host->connection = new NetConnection(NetAddress(NetAddress::LOOPBACK, 0));
    host->bOwnsConnection = true;
    host->maxNodes = 2;
    if (isServer) host->hostUID = 0x12345678u;
    return host;
}

void putWord(std::vector<uint8_t>& bytes, uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

void deliver(NetHost& target, const std::vector<uint8_t>& bytes, const NetAddress& from) {
    Packet datagram(Packet::NETWORK, static_cast<int>(bytes.size()));
    datagram.doBytes(const_cast<uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    datagram.rewindToRead();
    datagram.address = from;
    target.serviceInPacket(&datagram);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    // Node UIDs and the link's losses are drawn from it: every input starts
    // from the same sequence.
    std::srand(1);
    if (size < 1 || size > 4096) return 0;
    std::unique_ptr<NetHost> server = makeHost(true);
    std::unique_ptr<NetHost> client = makeHost(false);
    client->sendConnect(server->connection->address);
    server->service();
    client->service();

    const uint8_t mode = data[0];
    NetHost* target = (mode & 4) ? server.get() : client.get();
    NetHost* peer = (mode & 4) ? client.get() : server.get();
    std::vector<uint8_t> bytes;
    if ((mode & 3) == 1) putWord(bytes, NetHost::CONTROL_MAGIC);
    if ((mode & 3) >= 2) putWord(bytes, peer->hostUID);
    bytes.insert(bytes.end(), data + 1, data + size);
    const NetAddress from =
        (mode & 8) ? NetAddress(NetAddress::LOOPBACK, 999) : peer->connection->address;
    // The same datagram twice tries duplicates and stale sequences.
    const int copies = (mode & 3) == 3 ? 2 : 1;
    for (int i = 0; i < copies; ++i) deliver(*target, bytes, from);
    target->service();
    peer->service();
    return 0;
}

// Feeds arbitrary bytes to the packet reader: once as a message executed by a
// network role that holds a small object tree, once through every encoding.
// Messages come from peers, recordings and saved games and must never crash
// the program: a malformed one fails its packet and is dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzRole.h"
#include "core/Packet.h"
#include "core/RootObject.h"
#include "core/UColor.h"
#include "core/Vec3.h"
#include "net/NetRole.h"

namespace {

Packet* readerOf(const uint8_t* data, size_t size, int flags) {
    auto* packet = new Packet(flags, static_cast<int>(size));
    packet->doBytes(const_cast<uint8_t*>(data), static_cast<int>(size));
    packet->rewindToRead();
    return packet;
}

// A root with two registered children, so that references can resolve. The
// role makes them itself, as a server makes its own tree: a server may send
// no plain root, while the messages may still name, move and release these.
NetRole* makeRole(bool isServer) {
    auto* role = new NetRole(isServer);
    THEROLE = role;
    role->registerObject(new RootObject, 1);
    for (int uid = 2; uid <= 3; ++uid) {
        auto* child = new JexBase;
        role->registerObject(child, uid);
        role->root->addChild(child);
    }
    if (role->root->countChildren() != 2) std::abort();
    role->clearCommands();
    return role;
}

void readEveryEncoding(Packet& p) {
    int i = 0;
    uint32_t u = 0;
    bool b = false;
    uint8_t bits = 0;
    float f = 0;
    double d = 0;
    Vec3 v;
    UColor c;
    NetAddress a;
    UString s;
    JexBase* o = nullptr;
    RuntimeClass* rc = nullptr;
    while (!p.failed() && !p.isAtEnd()) {
        p.doInt(i);
        p.doUInt(u);
        p.doBool(b);
        p.doBits(bits, 3);
        p.doHalf(f);
        p.doHalfDouble(d);
        p.doFloat32(d);
        p.doVector3Half(v);
        p.doRawVector3(v);
        p.doColour(c);
        p.doAddress(a);
        p.doUString(s, 40);
        p.doUString(s, 16, Packet::PEER_TEXT);
        p.doWord(u);
        p.doPointer2(o);
        p.doResourcePointer2(o);
        p.doClassID(rc);
        p.doHeader();
        delete p.extract(static_cast<int>(u % 8));
        p.skip(static_cast<int>(u % 3));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int objects = startFuzzInput();
    if (size < 1) return 0;
    bool isServer = data[0] & 1;
    int flags = Packet::NETWORK | ((data[0] & 2) ? Packet::CLASS_BY_HASH : 0);

    NetRole* role = makeRole(isServer);
    Packet* packet = readerOf(data + 1, size - 1, flags);
    THEROLE = role;
    role->processPacket(*packet);
    delete packet;

    THEROLE = role;
    packet = readerOf(data + 1, size - 1, flags);
    readEveryEncoding(*packet);
    delete packet;
    destroyRole(role, objects);
    return 0;
}

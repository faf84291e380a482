#pragma once

#include <cstdint>
#include <vector>

#include "core/RuntimeClass.h"

class JexBase;
class Packet;

// How one argument of a call travels: the packet encoding that moves it and
// what a reader accepts. Tools that write calls of any registered class from
// the class alone (the game's fuzzers) read it.
struct CallArgKind {
    enum Encoding : uint8_t {
        INT,           // doInt
        HALF,          // doHalf: a 16-bit float
        FLOAT32,       // doFloat32: four raw bytes
        BOOL,          // doBool
        VECTOR2_HALF,  // doVector2Half
        WORD,          // doWord
        OBJECT,        // doPointer2
        TEXT,          // doUString
        BYTE           // doBytes, one byte
    };
    Encoding encoding;
    // OBJECT: the class that a reader accepts (null for none).
    const RuntimeClass* objectClass = nullptr;
    // INT: the values that a reader accepts.
    int32_t low = INT32_MIN;
    int32_t high = INT32_MAX;
};

// A remote procedure call: names a target object, carries the arguments,
// serialises both and knows where its body may run. A sender builds the call
// on the stack and calls executeEverywhere (executeRemotely, then
// executeLocally); call classes are declared in the form of RemoteCall. A
// receiving role creates the call from its class, reads it and runs
// executeLocally.
// While a body runs, the current role remembers on which sides it runs, so a
// call made inside a body that runs on every peer is made by each peer itself
// and not sent again.
class RPC {
public:
    static RuntimeClass classInfo;
    enum Flags { ON_SERVER = 0x1, ON_CLIENTS = 0x2, CLIENT_MAY_CALL = 0x4 };

    explicit RPC(unsigned flags = 0);
    virtual RuntimeClass* getClass() const { return &classInfo; }
    virtual ~RPC() = default;
    // The target, then the arguments in declaration order.
    virtual void serialize(Packet& packet) {}
    // The body on this machine.
    virtual void execute() {}
    // The class that the target must be of, and each argument's kind in
    // order; a call class of another form reports none.
    virtual const RuntimeClass* targetClass() const { return nullptr; }
    virtual std::vector<CallArgKind> argumentKinds() const { return {}; }
    // The object the body runs on, where the call class knows it.
    virtual const JexBase* targetObject() const { return nullptr; }

    // Runs the body when this side may: on the server when bOnServer is set,
    // on a client when bOnClients is set.
    void executeLocally();
    // Hands the call to the current role's command stream when the other
    // side needs it. A client starting a server call that clients may not
    // start is refused through the role (fatal outside a message); false
    // then, and the call is not run here either. A call on a released
    // object runs here only: the other side has deleted it already.
    bool executeRemotely();
    // Both, in that order: the call as its sender makes it.
    void executeEverywhere();
    bool mustSendRemotely();
    // Saves the role's flags and sets them from the call, and restores them.
    void beginExecute();
    void endExecute();

    bool bOnServer;
    bool bOnClients;
    bool bClientMayCall;
    bool savedExecutesOnServer = false;
    bool savedExecutesOnClient = false;

protected:
    // The target of a call read from a packet must exist and be of the class
    // that the body expects; anything else fails the packet.
    template <class T>
    static void serializeTarget(Packet& packet, T*& target);

private:
    bool isOnReleasedTarget() const;
};

#include "core/Packet.h"

template <class T>
void RPC::serializeTarget(Packet& packet, T*& target) {
    if (!packet.doObject(target) && packet.isReading()) packet.setReadError();
}

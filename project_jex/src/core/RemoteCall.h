#pragma once

#include <cmath>
#include <cstdint>
#include <tuple>

#include "core/FieldTable.h"
#include "core/Packet.h"
#include "core/RPC.h"
#include "core/Vec3.h"

// The one form of a remote call: a class that names its target class, the
// target's method that is its body, its flags and the encoding of each
// argument, registered under its given name. A sender builds the call with
// the target and the arguments and runs it everywhere; each side whose flag
// allows it (see RPC) then runs target->body(arguments...).
//
// A game class declares a call in its source file, beside the sender:
//
//     // ShipFireCall: the server fires the ship's weapon; clients may ask.
//     JEX_DECLARE_REMOTE_CALL(ShipFireCall, RPC::ON_SERVER | RPC::CLIENT_MAY_CALL,
//                             &Ship::local_fire, CallArg::Int, CallArg::HalfDouble);
//     JEX_REGISTER_REMOTE_CALL(ShipFireCall, RuntimeClass::nameHash("ShipFireCall"));
//
//     void Ship::netFire(int weapon, double power) {
//         ShipFireCall(this, weapon, power).executeEverywhere();
//     }
//
// The registered hash is the one given for the call, or else the name hash
// of the call's class name; every peer registers the same calls. On the wire
// a call is its target (a target read that is not of the body's class fails
// the packet), then its arguments in order, each in its encoding. The body is
// a void member function whose parameters take the encodings' types; it is
// named local_<operation> unless it is an engine hook also called directly.
// A call sent from several source files is declared in a header instead,
// and registered in one source.
//
// Each argument encoding names the value type it carries, moves one value in
// the packet's direction and tells its kind (see CallArgKind). An integer that selects something (a
// table entry, a mode, a side) is range-checked here as it is read; a class with a check of another
// kind (an argument that must not be some object) writes its own encoding of this shape.
namespace CallArg {

// A variable-length signed integer.
struct Int {
    using Type = int32_t;
    static CallArgKind kind() { return {CallArgKind::INT}; }
    static void serialize(Packet& packet, Type& value) { packet.doInt(value); }
};

// A real number as a 16-bit float.
struct HalfDouble {
    using Type = double;
    static CallArgKind kind() { return {CallArgKind::HALF}; }
    static void serialize(Packet& packet, Type& value) { packet.doHalfDouble(value); }
};

// A float as a 16-bit float; the sender's own execution keeps the float it
// was given.
struct Half {
    using Type = float;
    static CallArgKind kind() { return {CallArgKind::HALF}; }
    static void serialize(Packet& packet, Type& value) {
        float wire = value;
        packet.doHalf(wire);
        if (packet.isReading()) value = wire;
    }
};

// A float as its four raw bytes; a number that is not finite fails the read.
struct Float {
    using Type = float;
    static CallArgKind kind() { return {CallArgKind::FLOAT32}; }
    static void serialize(Packet& packet, Type& value) {
        double wire = value;
        packet.doFloat32(wire);
        if (packet.isWriting()) return;
        value = static_cast<float>(wire);
        if (!std::isfinite(value)) {
            value = 0.0f;
            packet.setReadError();
        }
    }
};

// One bit.
struct Bool {
    using Type = bool;
    static CallArgKind kind() { return {CallArgKind::BOOL}; }
    static void serialize(Packet& packet, Type& value) { packet.doBool(value); }
};

// The x and y of a vector as two 16-bit floats. z does not travel: the
// sender's own execution keeps it, a receiver reads 0.
struct Vector2Half {
    using Type = Vec3;
    static CallArgKind kind() { return {CallArgKind::VECTOR2_HALF}; }
    static void serialize(Packet& packet, Type& value) {
        Vec3 wire = value;
        packet.doVector2Half(wire);
        if (packet.isReading()) value = wire;
    }
};

// A 32-bit word as four little-endian bytes.
struct Word {
    using Type = uint32_t;
    static CallArgKind kind() { return {CallArgKind::WORD}; }
    static void serialize(Packet& packet, Type& value) { packet.doWord(value); }
};

// An integer that a peer must give from [Low, High], sent as Int. A value
// outside fails the packet and reads as Fallback, so it never reaches what it
// selects. Fields of the same meaning serialise through it too.
template <int32_t Low, int32_t High, int32_t Fallback = Low>
struct IntInRange {
    using Type = int32_t;
    static CallArgKind kind() { return {CallArgKind::INT, nullptr, Low, High}; }
    static void serialize(Packet& packet, Type& value) {
        packet.doInt(value);
        if (packet.isReading() && (value < Low || value > High)) {
            value = Fallback;
            packet.setReadError();
        }
    }
};

// An index into a table of Count entries.
template <int32_t Count>
using Index = IntInRange<0, Count - 1>;

// An integer that a peer must give from the values Accepts takes, sent as
// Int; anything else fails the packet and reads as Fallback.
template <bool (*Accepts)(int32_t), int32_t Fallback = 0>
struct CheckedInt {
    using Type = int32_t;
    static CallArgKind kind() { return {CallArgKind::INT}; }
    static void serialize(Packet& packet, Type& value) {
        packet.doInt(value);
        if (packet.isReading() && !Accepts(value)) {
            value = Fallback;
            packet.setReadError();
        }
    }
};

// A reference to an object of class T (or null) by its UID; reading an object
// of another class fails the packet.
template <class T>
struct Object {
    using Type = T*;
    static CallArgKind kind() { return {CallArgKind::OBJECT, &T::classInfo}; }
    static void serialize(Packet& packet, Type& value) { packet.doObject(value); }
};

}  // namespace CallArg

template <class Body>
struct RemoteCallBody;

template <class T, class... Params>
struct RemoteCallBody<void (T::*)(Params...)> {
    using Target = T;
};

// The call whose body is Body on the target, with the given flags and
// argument encodings. Derive through JEX_DECLARE_REMOTE_CALL, which gives the
// call its own class descriptor.
template <unsigned CallFlags, auto Body, class... Args>
class RemoteCall : public RPC {
public:
    using Target = typename RemoteCallBody<decltype(Body)>::Target;

    // The form a receiving role creates and then reads.
    RemoteCall() : RPC(CallFlags) {}
    explicit RemoteCall(Target* target, typename Args::Type... args)
        : RPC(CallFlags), target(target), args(args...) {}

    void serialize(Packet& packet) override {
        serializeTarget(packet, target);
        std::apply([&packet](auto&... values) { (Args::serialize(packet, values), ...); }, args);
    }

    void execute() override {
        std::apply([this](auto&... values) { (target->*Body)(values...); }, args);
    }

    const RuntimeClass* targetClass() const override { return &Target::classInfo; }
    const JexBase* targetObject() const override { return target; }
    std::vector<CallArgKind> argumentKinds() const override { return {Args::kind()...}; }

    Target* target = nullptr;
    std::tuple<typename Args::Type...> args;
};

// Declares the call class Name: its flags (RPC::Flags), its body (a member
// function pointer of the target class) and its argument encodings (CallArg).
#define JEX_DECLARE_REMOTE_CALL(Name, flags, body, ...)            \
    class Name : public RemoteCall<(flags), body, ##__VA_ARGS__> { \
        JEX_DECLARE_CLASS()                                        \
                                                                   \
    public:                                                        \
        using RemoteCall::RemoteCall;                              \
    }

// Registers the call class Name under "_" and the eight hex digits of hash.
#define JEX_REGISTER_REMOTE_CALL(Name, hash) \
    JEX_REGISTER_CLASS_BY_HASH(Name, hash, RPC, Creation::CALL)

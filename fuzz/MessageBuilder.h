#pragma once

// Well-formed messages of the game's own calls, naming the objects alive in a
// state, for the game's fuzz targets and the call sweep. Every registered
// call reports its target's class and its arguments' kinds (RPC), so a
// message is written from the registry alone: each argument of an object is
// null, an object related to the target, one that an earlier call of the
// message named or any live object (of the class the call expects, or on
// purpose not); each scalar is an edge value of its
// encoding (0, 1, -1, the type's limits, NaN and the infinities where a float
// travels, the ends of an accepted range and one past them).
#include <cxxabi.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "campaign/PlayerInfo.h"
#include "core/JexBase.h"
#include "core/Packet.h"
#include "core/RPC.h"
#include "core/RuntimeClassManager.h"
#include "net/NetRole.h"
#include "players/PlayerObject.h"
#include "world/GameObject.h"

namespace fuzzgame {

// The C++ name of an object's class, for reports.
template <class T>
std::string typeName(const T& object) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : typeid(object).name();
    std::free(name);
    const size_t scope = result.rfind("::");
    return scope == std::string::npos ? result : result.substr(scope + 2);
}

// One registered call class as its own instance reports it.
struct CallInfo {
    RuntimeClass* callClass;
    std::string name;
    bool bOnServer;
    bool bOnClients;
    bool bClientMayCall;
    const RuntimeClass* targetClass;
    std::vector<CallArgKind> arguments;
};

// Every registered call class of the remote-call form, by class index.
inline const std::vector<CallInfo>& allCalls() {
    static const std::vector<CallInfo> calls = [] {
        std::vector<CallInfo> found;
        for (RuntimeClass* runtimeClass : RuntimeClassManager::getInstance()->classArray) {
            if (!runtimeClass->isKindOf(&RPC::classInfo) || !runtimeClass->factory) continue;
            std::unique_ptr<RPC> call(static_cast<RPC*>(runtimeClass->create()));
            if (!call->targetClass()) continue;
            found.push_back({runtimeClass, typeName(*call), call->bOnServer, call->bOnClients,
                             call->bClientMayCall, call->targetClass(), call->argumentKinds()});
        }
        return found;
    }();
    return calls;
}

// Which peer's messages are built: a server's to a client, or a client's to
// the server.
enum class Sender { SERVER, CLIENT };

// The calls that have a body on the receiving side: every call a client runs;
// on the server, every call it runs, those a client may make and those it
// may not.
inline std::vector<const CallInfo*> callsFrom(Sender sender) {
    std::vector<const CallInfo*> calls;
    for (const CallInfo& call : allCalls()) {
        if (sender == Sender::SERVER ? call.bOnClients : call.bOnServer) calls.push_back(&call);
    }
    return calls;
}

// The registered objects of a role by UID, looked up by class, with the
// objects that each one is related to.
class StateObjects {
public:
    explicit StateObjects(const NetRole& role) {
        for (const auto& entry : role.objectMap) _objects.push_back(entry.second);
        std::sort(_objects.begin(), _objects.end(),
                  [](const JexBase* a, const JexBase* b) { return a->objectUID < b->objectUID; });
        _highestUID = _objects.empty() ? 1 : _objects.back()->objectUID;
    }

    const std::vector<JexBase*>& all() const { return _objects; }

    // The live object of the UID, or null.
    JexBase* find(int32_t uid) const {
        auto found = std::lower_bound(
            _objects.begin(), _objects.end(), uid,
            [](const JexBase* object, int32_t wanted) { return object->objectUID < wanted; });
        return found != _objects.end() && (*found)->objectUID == uid ? *found : nullptr;
    }
    int32_t highestUID() const { return _highestUID; }

    // The live objects of the class (or of any class for null).
    const std::vector<JexBase*>& ofClass(const RuntimeClass* runtimeClass) const {
        if (!runtimeClass) return _objects;
        auto found = _byClass.find(runtimeClass);
        if (found != _byClass.end()) return found->second;
        std::vector<JexBase*>& objects = _byClass[runtimeClass];
        for (JexBase* object : _objects) {
            if (object->getClass()->isKindOf(runtimeClass)) objects.push_back(object);
        }
        return objects;
    }

    // What an argument may name beside the target: the objects related to it.
    enum Relation { SELF, PARENT, OWNER, PLAYER, PLAYER_SHIP, OWN_CIRCLE, SHIP_CIRCLE, RELATIONS };
    static constexpr const char* kRelationNames[RELATIONS] = {"itself",
                                                              "its parent",
                                                              "its owner",
                                                              "its player record",
                                                              "its player's ship",
                                                              "its hit circle",
                                                              "its player's ship's hit circle"};

    // The object of the relation, or null: the tree parent when registered;
    // the nearest registered object that owns it (by the tree or by holding
    // it); the player that owns it (a ship's, a shot's, a record itself);
    // that player's ship; the first hit circle of the object or of the ship.
    static JexBase* related(JexBase* target, Relation relation) {
        switch (relation) {
            case SELF:
                return target;
            case PARENT: {
                auto* parent = dynamic_cast<JexBase*>(target->_parent);
                return parent && parent->isValidUID() ? parent : nullptr;
            }
            case OWNER:
                return registeredOwner(target);
            case PLAYER:
                return playerOf(target);
            case PLAYER_SHIP: {
                PlayerInfo* player = playerOf(target);
                return player ? player->ship() : nullptr;
            }
            case OWN_CIRCLE:
                return firstCircle(target);
            case SHIP_CIRCLE: {
                PlayerInfo* player = playerOf(target);
                return player ? firstCircle(player->ship()) : nullptr;
            }
            case RELATIONS:
                break;
        }
        return nullptr;
    }

private:
    static JexBase* registeredOwner(const JexBase* object) {
        for (int i = 0; object && i < 64; ++i) {
            const JexBase* next = object->holder();
            if (!next) next = dynamic_cast<const JexBase*>(object->_parent);
            if (next && next->isValidUID()) return const_cast<JexBase*>(next);
            object = next;
        }
        return nullptr;
    }

    static PlayerInfo* playerOf(JexBase* object) {
        if (auto* player = dynamic_cast<PlayerInfo*>(object)) return player;
        for (int i = 0; object && i < 64; ++i) {
            if (auto* thing = dynamic_cast<GameObject*>(object)) {
                if (PlayerInfo* owner = thing->_owner.get()) return owner;
            }
            object = registeredOwner(object);
        }
        return nullptr;
    }

    static JexBase* firstCircle(JexBase* object) {
        auto* thing = dynamic_cast<GameObject*>(object);
        return thing ? static_cast<JexBase*>(thing->_hitCircles._firstChild) : nullptr;
    }

    std::vector<JexBase*> _objects;
    mutable std::map<const RuntimeClass*, std::vector<JexBase*>> _byClass;
    int32_t _highestUID;
};

// Whether an object argument of the kind takes the object: of its class, or
// any object where the kind names no class.
inline bool takes(const CallArgKind& kind, const JexBase& object) {
    return kind.encoding == CallArgKind::OBJECT &&
           (!kind.objectClass || object.getClass()->isKindOf(kind.objectClass));
}

// The objects a message has named so far, as targets or arguments, with the
// objects related to each (its parent, owner, player record, that player's
// ship, their hit circles), in the order they came up. Later commands act on
// them or name them, so that a message's calls form the chains that real
// faults take: a value set on an object, then a call on it, on its parts or
// with them.
class NamedObjects {
public:
    void name(JexBase* object) {
        if (!object || has(object)) return;
        _objects.push_back(object);
        for (int r = 0; r < StateObjects::RELATIONS; ++r) {
            JexBase* related = StateObjects::related(object, StateObjects::Relation(r));
            if (related && !has(related)) _objects.push_back(related);
        }
    }

    bool empty() const { return _objects.empty(); }
    const std::vector<JexBase*>& all() const { return _objects; }

    // The first named object that the argument kind takes, counting from
    // start and going round, or null.
    JexBase* taken(const CallArgKind& kind, size_t start) const {
        for (size_t i = 0; i < _objects.size(); ++i) {
            JexBase* object = _objects[(start + i) % _objects.size()];
            if (takes(kind, *object)) return object;
        }
        return nullptr;
    }

private:
    bool has(const JexBase* object) const {
        return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
    }

    std::vector<JexBase*> _objects;
};

// A list of calls, and for each class of object the calls that act on an
// object of it and those that take it as an argument, found once.
class CallList {
public:
    explicit CallList(std::vector<const CallInfo*> calls) : _calls(std::move(calls)) {}

    const std::vector<const CallInfo*>& all() const { return _calls; }

    const std::vector<const CallInfo*>& on(const RuntimeClass* objectClass) const {
        auto found = _on.find(objectClass);
        if (found != _on.end()) return found->second;
        std::vector<const CallInfo*>& calls = _on[objectClass];
        for (const CallInfo* call : _calls) {
            if (objectClass->isKindOf(call->targetClass)) calls.push_back(call);
        }
        return calls;
    }

    const std::vector<const CallInfo*>& naming(const JexBase& object) const {
        auto found = _naming.find(object.getClass());
        if (found != _naming.end()) return found->second;
        std::vector<const CallInfo*>& calls = _naming[object.getClass()];
        for (const CallInfo* call : _calls) {
            for (const CallArgKind& kind : call->arguments) {
                if (!takes(kind, object)) continue;
                calls.push_back(call);
                break;
            }
        }
        return calls;
    }

private:
    std::vector<const CallInfo*> _calls;
    mutable std::map<const RuntimeClass*, std::vector<const CallInfo*>> _on;
    mutable std::map<const RuntimeClass*, std::vector<const CallInfo*>> _naming;
};

// One argument's value: for an object the UID it names (0 for null), for a
// scalar the index of an edge value of its encoding, or raw bits.
struct ArgChoice {
    int32_t uid = 0;
    uint8_t edge = 0;
    bool bRaw = false;
    uint32_t raw = 0;
};

// The edge values of each scalar encoding, and their writing.
struct Edges {
    static constexpr float kHalfMax = 131008.0f;
    static constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    static constexpr float kInf = std::numeric_limits<float>::infinity();

    // How many edge values the kind has.
    static int count(const CallArgKind& kind) {
        switch (kind.encoding) {
            case CallArgKind::INT:
                return static_cast<int>(ints(kind).size());
            case CallArgKind::HALF:
            case CallArgKind::VECTOR2_HALF:
                return static_cast<int>(std::size(kHalves));
            case CallArgKind::FLOAT32:
                return static_cast<int>(std::size(kFloats));
            case CallArgKind::BOOL:
                return 2;
            case CallArgKind::WORD:
                return static_cast<int>(std::size(kWords));
            case CallArgKind::TEXT:
                return static_cast<int>(texts().size());
            case CallArgKind::BYTE:
                return static_cast<int>(std::size(kBytes));
            case CallArgKind::OBJECT:
                break;
        }
        return 1;
    }

    // The value a scalar choice writes, for reports.
    static std::string text(const CallArgKind& kind, const ArgChoice& choice) {
        if (choice.bRaw && kind.encoding != CallArgKind::BOOL && kind.encoding != CallArgKind::TEXT)
            return "raw " + std::to_string(choice.raw);
        const int edge = choice.edge % count(kind);
        switch (kind.encoding) {
            case CallArgKind::INT:
                return std::to_string(ints(kind)[edge]);
            case CallArgKind::HALF:
                return std::to_string(kHalves[edge]);
            case CallArgKind::VECTOR2_HALF:
                return "(" + std::to_string(kHalves[edge]) + ", " +
                       std::to_string(kHalves[(edge + 1) % std::size(kHalves)]) + ")";
            case CallArgKind::FLOAT32:
                return std::to_string(kFloats[edge]);
            case CallArgKind::BOOL:
                return edge == 1 ? "true" : "false";
            case CallArgKind::WORD:
                return std::to_string(kWords[edge]);
            case CallArgKind::TEXT:
                return "text of " + std::to_string(texts()[edge].size()) + " bytes";
            case CallArgKind::BYTE:
                return std::to_string(kBytes[edge]);
            case CallArgKind::OBJECT:
                break;
        }
        return "object " + std::to_string(choice.uid);
    }

    static void write(Packet& message, const CallArgKind& kind, const ArgChoice& choice) {
        if (choice.bRaw && writeRaw(message, kind, choice.raw)) return;
        const int edge = choice.edge % count(kind);
        switch (kind.encoding) {
            case CallArgKind::INT: {
                int32_t value = ints(kind)[edge];
                message.doInt(value);
                break;
            }
            case CallArgKind::HALF: {
                float value = kHalves[edge];
                message.doHalf(value);
                break;
            }
            case CallArgKind::VECTOR2_HALF: {
                // The x edge, and y the edge after it, so that both ends and
                // mixed signs come up.
                float x = kHalves[edge];
                float y = kHalves[(edge + 1) % std::size(kHalves)];
                message.doHalf(x);
                message.doHalf(y);
                break;
            }
            case CallArgKind::FLOAT32: {
                double value = kFloats[edge];
                message.doFloat32(value);
                break;
            }
            case CallArgKind::BOOL: {
                bool value = edge == 1;
                message.doBool(value);
                break;
            }
            case CallArgKind::WORD: {
                uint32_t value = kWords[edge];
                message.doWord(value);
                break;
            }
            case CallArgKind::TEXT: {
                UString text(texts()[edge].c_str());
                message.doUString(text);
                break;
            }
            case CallArgKind::BYTE: {
                uint8_t value = kBytes[edge];
                message.doBytes(&value, 1);
                break;
            }
            case CallArgKind::OBJECT: {
                uint32_t uid = static_cast<uint32_t>(choice.uid);
                message.doUInt(uid);
                break;
            }
        }
    }

private:
    static constexpr float kHalves[] = {0.0f,      1.0f,    -1.0f, 0.5f, kHalfMax,
                                        -kHalfMax, 3.1e-5f, kNaN,  kInf};
    static constexpr float kFloats[] = {0.0f,    1.0f, -1.0f, FLT_MAX, -FLT_MAX,
                                        FLT_MIN, kNaN, kInf,  -kInf};
    static constexpr uint32_t kWords[] = {0u, 1u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u};
    static constexpr uint8_t kBytes[] = {0, 1, 0x1F, 0x7F, 0x80, 0xFF};

    // 0, 1, -1, 2, a hundred, a million (more than any health, and far
    // from overflowing a sum), the type's limits, the accepted range's ends
    // and the values just outside it.
    static std::vector<int32_t> ints(const CallArgKind& kind) {
        std::vector<int32_t> values = {0, 1, -1, 2, 100, 1000000, INT32_MIN, INT32_MAX};
        if (kind.low != INT32_MIN || kind.high != INT32_MAX) {
            values.push_back(kind.low);
            values.push_back(kind.high);
            if (kind.low > INT32_MIN) values.push_back(kind.low - 1);
            if (kind.high < INT32_MAX) values.push_back(kind.high + 1);
        }
        return values;
    }

    // Empty, one letter, the longest text a packet carries, control bytes
    // and a glyph reference cut short, and a format string.
    static const std::vector<std::string>& texts() {
        static const std::vector<std::string> all = {
            "", "A", std::string(Packet::BUFFERSIZE - 1, 'A'), "\x1f\x01\x02\x7f", "%s%n%x"};
        return all;
    }

    // Raw bits in the encoding's width, for the values that no edge gives;
    // false for the kinds that take none.
    static bool writeRaw(Packet& message, const CallArgKind& kind, uint32_t raw) {
        uint8_t bytes[4] = {uint8_t(raw), uint8_t(raw >> 8), uint8_t(raw >> 16),
                            uint8_t(raw >> 24)};
        switch (kind.encoding) {
            case CallArgKind::INT: {
                int32_t value = static_cast<int32_t>(raw);
                message.doInt(value);
                return true;
            }
            case CallArgKind::HALF:
                message.doBytes(bytes, 2);
                return true;
            case CallArgKind::VECTOR2_HALF:
            case CallArgKind::FLOAT32:
                message.doBytes(bytes, 4);
                return true;
            case CallArgKind::WORD:
                message.doWord(raw);
                return true;
            case CallArgKind::BYTE:
                message.doBytes(bytes, 1);
                return true;
            case CallArgKind::BOOL:
            case CallArgKind::TEXT:
            case CallArgKind::OBJECT:
                break;
        }
        return false;
    }
};

// Writes commands into a message.
class MessageWriter {
public:
    explicit MessageWriter(Packet& message) : _message(message) {}

    void call(const CallInfo& call, int32_t targetUID, const std::vector<ArgChoice>& arguments) {
        putCode(NetRole::RPCCALL);
        RuntimeClass* callClass = call.callClass;
        _message.doClassID(callClass);
        uint32_t uid = static_cast<uint32_t>(targetUID);
        _message.doUInt(uid);
        for (size_t i = 0; i < call.arguments.size(); ++i)
            Edges::write(_message, call.arguments[i], arguments[i]);
    }

    // A new object of the source's class under the UID, with the source's
    // state: a spawn and its one state copy.
    void copy(JexBase& source, int32_t uid) {
        putCode(NetRole::SPAWNNAMED);
        RuntimeClass* objectClass = source.getClass();
        _message.doClassID(objectClass);
        uint32_t wireUID = static_cast<uint32_t>(uid);
        _message.doUInt(wireUID);
        putCode(NetRole::COPYOBJ);
        _message.doUInt(wireUID);
        source.serializeState(_message);
    }

private:
    void putCode(NetRole::Command code) {
        uint8_t bits = code;
        _message.doBits(bits, 2);
    }

    Packet& _message;
};

// Bytes read in order; past the end every read is 0.
class Recipe {
public:
    Recipe(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    uint32_t word() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | byte();
        return value;
    }
    // An index below count (which is above 0), from two bytes.
    size_t index(size_t count) { return (static_cast<size_t>(byte()) << 8 | byte()) % count; }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

// A call as a report names it: its class, its target and its arguments.
inline std::string describeCall(const CallInfo& call, int32_t targetUID,
                                const std::vector<ArgChoice>& arguments,
                                const StateObjects& objects) {
    auto nameOf = [&](int32_t uid) -> std::string {
        if (uid == 0) return "null";
        const JexBase* object = objects.find(uid);
        return (object ? typeName(*object) : std::string("new object")) + " " + std::to_string(uid);
    };
    std::string text = call.name + " on " + nameOf(targetUID) + "(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        const CallArgKind& kind = call.arguments[i];
        text += (i ? ", " : "") + (kind.encoding == CallArgKind::OBJECT
                                       ? nameOf(arguments[i].uid)
                                       : Edges::text(kind, arguments[i]));
    }
    return text + ")";
}

// The most commands a built message holds.
constexpr int kMostCommands = 8;

// How a command relates to the commands before it in its message.
enum class Link {
    FREE,  // any call, on any target
    ON,    // a call that acts on an object the message named
    WITH   // a call that takes an object the message named as an argument
};

// Builds a message of 1 to 8 commands from the recipe's bytes: calls of the
// sender's classes (as a client, half of them of the calls a client may
// make) and, from a server, copies of live objects' states into new objects.
// Each command takes a selector byte. From the second command on, one call
// in four acts on an object that the message has named (NamedObjects) and
// one in four names one as an argument; the others, and the first, are
// free. A free call then takes its class, its target (of the call's class,
// or one in eight of any class) and a choice for each argument; an object
// argument may be an object the message named too. With a log, each command
// is described there on a line.
inline void buildMessage(Recipe& recipe, const StateObjects& objects, Sender sender,
                         Packet& message, std::string* log = nullptr) {
    static const CallList fromServer(callsFrom(Sender::SERVER));
    static const CallList fromClient(callsFrom(Sender::CLIENT));
    static const CallList clientMay = [] {
        std::vector<const CallInfo*> calls;
        for (const CallInfo* call : fromClient.all())
            if (call->bClientMayCall) calls.push_back(call);
        return CallList(calls);
    }();
    const std::vector<JexBase*>& all = objects.all();
    if (all.empty()) return;
    MessageWriter writer(message);
    std::vector<int32_t> made;
    NamedObjects named;
    const int commands = 1 + recipe.byte() % kMostCommands;
    for (int c = 0; c < commands; ++c) {
        const uint8_t selector = recipe.byte();
        if (sender == Sender::SERVER && selector % 8 == 7) {
            JexBase* source = all[recipe.index(all.size())];
            made.push_back(objects.highestUID() + 1 + static_cast<int32_t>(made.size()));
            writer.copy(*source, made.back());
            if (log) {
                *log += "copy of " + typeName(*source) + " " + std::to_string(source->objectUID) +
                        " into new object " + std::to_string(made.back()) + "\n";
            }
            continue;
        }
        const CallList& calls =
            sender == Sender::SERVER ? fromServer : (selector & 1 ? clientMay : fromClient);
        const Link link = named.empty() || selector / 16 % 4 < 2 ? Link::FREE
                          : selector / 16 % 4 == 2               ? Link::ON
                                                                 : Link::WITH;
        const CallInfo* call = nullptr;
        JexBase* target = nullptr;
        JexBase* namedArgument = nullptr;
        if (link != Link::FREE) {
            JexBase* object = named.all()[recipe.index(named.all().size())];
            const std::vector<const CallInfo*>& fitting =
                link == Link::ON ? calls.on(object->getClass()) : calls.naming(*object);
            if (!fitting.empty()) {
                call = fitting[recipe.index(fitting.size())];
                (link == Link::ON ? target : namedArgument) = object;
            }
        }
        if (!call) call = calls.all()[recipe.index(calls.all().size())];
        if (!target) {
            const uint8_t targetPick = recipe.byte();
            const std::vector<JexBase*>& targets =
                targetPick % 8 == 7 || objects.ofClass(call->targetClass).empty()
                    ? all
                    : objects.ofClass(call->targetClass);
            target = targets[recipe.index(targets.size())];
        }
        std::vector<ArgChoice> arguments(call->arguments.size());
        for (size_t i = 0; i < call->arguments.size(); ++i) {
            const CallArgKind& kind = call->arguments[i];
            ArgChoice& choice = arguments[i];
            // The named object goes into the first argument that takes it.
            if (namedArgument && takes(kind, *namedArgument)) {
                choice.uid = namedArgument->objectUID;
                namedArgument = nullptr;
                continue;
            }
            const uint8_t pick = recipe.byte();
            if (kind.encoding != CallArgKind::OBJECT) {
                choice.bRaw = pick % 16 == 15;
                choice.edge = pick / 16;
                if (choice.bRaw) choice.raw = recipe.word();
                continue;
            }
            // Null, a relation of the target, an object of the expected
            // class, any object, an object this message made, or one it
            // named of the expected class.
            const int which = pick % (StateObjects::RELATIONS + 5);
            JexBase* object = nullptr;
            if (which == 0) {
                object = nullptr;
            } else if (which <= StateObjects::RELATIONS) {
                object = StateObjects::related(target, StateObjects::Relation(which - 1));
            } else if (which == StateObjects::RELATIONS + 1) {
                const std::vector<JexBase*>& expected = objects.ofClass(kind.objectClass);
                if (!expected.empty()) object = expected[recipe.index(expected.size())];
            } else if (which == StateObjects::RELATIONS + 2) {
                object = all[recipe.index(all.size())];
            } else if (which == StateObjects::RELATIONS + 3) {
                if (!made.empty()) {
                    choice.uid = made[recipe.byte() % made.size()];
                    continue;
                }
            } else if (!named.empty()) {
                object = named.taken(kind, recipe.index(named.all().size()));
            }
            choice.uid = object ? object->objectUID : 0;
        }
        writer.call(*call, target->objectUID, arguments);
        if (log) *log += describeCall(*call, target->objectUID, arguments, objects) + "\n";
        named.name(target);
        for (size_t i = 0; i < arguments.size(); ++i) {
            if (call->arguments[i].encoding == CallArgKind::OBJECT)
                named.name(objects.find(arguments[i].uid));
        }
    }
}

}  // namespace fuzzgame

#pragma once

// Well-formed messages of the game's own calls, naming the objects alive in a
// state, for the game's fuzz targets and the call sweep. Every registered
// call reports its target's class and its arguments' kinds (RPC), so a
// message is written from the registry alone: each argument of an object is
// null, an object related to the target, one that an earlier command of the
// message named or made, or any live object (of the class the call expects,
// or on purpose not); each scalar is an edge value of its encoding (0, 1, -1,
// the type's limits, NaN and the infinities where a float travels, the ends
// of an accepted range and one past them). From a server, a message also
// makes objects of any registered class of the object tree (SpawnRecipe): by
// name or by class, with a copy of a live object's state, whose references
// may name new objects made for it. Watching a receiver execute the message
// so far (Observer), the builder also names what the bodies of its calls
// made there, as the layers of a controller that the message constructed.
#include <cxxabi.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "campaign/PlayerInfo.h"
#include "core/JexBase.h"
#include "core/Packet.h"
#include "core/RPC.h"
#include "core/RuntimeClassManager.h"
#include "net/NetRole.h"
#include "net/Node.h"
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

// The parts of a shape that the fuzz targets count as a feature (a
// command's class and kind, a changed field of a join), each part's bits
// mixed into the whole, so that shapes that differ in any part differ.
inline size_t shapeOf(std::initializer_list<size_t> parts) {
    size_t shape = 0;
    for (size_t part : parts) shape ^= part + 0x9e3779b97f4a7c15u + (shape << 6) + (shape >> 2);
    return shape;
}

// The bits that a count takes: 0 for 0, 1 for 1, 3 for 4 to 7.
inline size_t widthOf(size_t count) {
    size_t width = 0;
    while (count >> width) ++width;
    return width;
}

// The registered call of that name (its class's C++ name).
inline const CallInfo& callNamed(const std::string& name) {
    for (const CallInfo& call : allCalls()) {
        if (call.name == name) return call;
    }
    std::fprintf(stderr, "No call is registered as %s.\n", name.c_str());
    std::abort();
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
    explicit StateObjects(const NetRole& role) : _nextUID(role.nextObjectUID) {
        for (const auto& entry : role.objectMap) _objects.push_back(entry.second);
        std::sort(_objects.begin(), _objects.end(),
                  [](const JexBase* a, const JexBase* b) { return a->objectUID < b->objectUID; });
        _highestUID = _objects.empty() ? 1 : _objects.back()->objectUID;
        for (JexBase* object : _objects) {
            if (isSessionPart(*object)) _sessionParts.push_back(object);
        }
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
    // The UID that the receiver gives the next object it makes itself.
    int32_t nextUID() const { return _nextUID; }

    // The root, its registered children and theirs: what a session holds
    // once (its controller, the controller's layers and parts, the player
    // list), and what acts on the whole game.
    const std::vector<JexBase*>& sessionParts() const { return _sessionParts; }

    // The first live object of exactly the class, or null.
    JexBase* firstOfExactly(const RuntimeClass* runtimeClass) const {
        for (JexBase* object : ofClass(runtimeClass)) {
            if (object->getClass() == runtimeClass) return object;
        }
        return nullptr;
    }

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
    static bool isSessionPart(const JexBase& object) {
        const JexBase* at = &object;
        for (int depth = 0; depth < 3 && at; ++depth) {
            if (at->objectUID == 1) return true;
            at = dynamic_cast<const JexBase*>(at->_parent);
            if (at && !at->isValidUID()) return false;
        }
        return false;
    }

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
    std::vector<JexBase*> _sessionParts;
    mutable std::map<const RuntimeClass*, std::vector<JexBase*>> _byClass;
    int32_t _highestUID;
    int32_t _nextUID;
};

// Every registered class of the object tree, with or without a factory: what
// a server could name in a spawn. Which of them a client takes, and where, is
// the receiver's rule; the tools try them all.
inline const std::vector<RuntimeClass*>& treeClasses() {
    static const std::vector<RuntimeClass*> classes = [] {
        std::vector<RuntimeClass*> found;
        for (RuntimeClass* runtimeClass : RuntimeClassManager::getInstance()->classArray) {
            if (runtimeClass->isKindOf(&JexBase::classInfo)) found.push_back(runtimeClass);
        }
        return found;
    }();
    return classes;
}

// A message being written. While a state is copied into it, each reference
// to an object that `renamed` names is written as the UID given there (an
// object the message makes), and each reference to a registered object is
// noted in `noted` when that is set. Read, it is a plain packet.
class BuiltMessage : public Packet {
public:
    explicit BuiltMessage(int capacity) : Packet(NETWORK, capacity) {}

    bool doPointer2(JexBase*& object) override {
        if (isReading() || !object) return Packet::doPointer2(object);
        if (noted && object->isValidUID()) noted->push_back(object);
        auto found = renamed.find(object);
        if (found == renamed.end()) return Packet::doPointer2(object);
        uint32_t uid = static_cast<uint32_t>(found->second);
        doUInt(uid);
        return true;
    }

    std::map<const JexBase*, int32_t> renamed;
    std::vector<JexBase*>* noted = nullptr;
};

// The registered objects that the object's state names (its registered
// children, the parts it points at), each once, itself left out.
inline std::vector<JexBase*> referencesOf(JexBase& object) {
    BuiltMessage scratch(Packet::DEFAULT_CAPACITY);
    std::vector<JexBase*> noted;
    scratch.noted = &noted;
    object.serializeState(scratch);
    std::vector<JexBase*> references;
    for (JexBase* named : noted) {
        if (named != &object &&
            std::find(references.begin(), references.end(), named) == references.end())
            references.push_back(named);
    }
    return references;
}

// Whether an object argument of the kind takes an object of the class: of
// its class, or any object where the kind names no class.
inline bool takes(const CallArgKind& kind, const RuntimeClass& objectClass) {
    return kind.encoding == CallArgKind::OBJECT &&
           (!kind.objectClass || objectClass.isKindOf(kind.objectClass));
}

inline bool takes(const CallArgKind& kind, const JexBase& object) {
    return takes(kind, *object.getClass());
}

// An object that a message makes: its UID and class.
struct NewObject {
    int32_t uid;
    const RuntimeClass* objectClass;
};

// An object that a message names: one of the state (live) or one that the
// message makes (live is null).
struct Named {
    int32_t uid;
    const RuntimeClass* objectClass;
    JexBase* live;
};

// The objects a message has named or made so far, as targets or arguments,
// with the objects related to each (its parent, owner, player record, that
// player's ship, their hit circles; for a new object, the new parts made
// with it), in the order they came up. Later commands act on them or name
// them, so that a message's calls form the chains that real faults take: a
// value set on an object, then a call on it, on its parts or with them.
class NamedObjects {
public:
    void name(JexBase* object) {
        if (!object || has(object->objectUID)) return;
        add(object);
        for (int r = 0; r < StateObjects::RELATIONS; ++r) {
            JexBase* related = StateObjects::related(object, StateObjects::Relation(r));
            if (related && !has(related->objectUID)) add(related);
        }
    }

    // A new object and its parts.
    void name(const std::vector<NewObject>& made) {
        for (const NewObject& object : made) {
            if (!has(object.uid)) _objects.push_back({object.uid, object.objectClass, nullptr});
        }
    }

    bool empty() const { return _objects.empty(); }
    const std::vector<Named>& all() const { return _objects; }

    // The first named object that the argument kind takes, counting from
    // start and going round; 0 for none.
    int32_t taken(const CallArgKind& kind, size_t start) const {
        for (size_t i = 0; i < _objects.size(); ++i) {
            const Named& object = _objects[(start + i) % _objects.size()];
            if (takes(kind, *object.objectClass)) return object.uid;
        }
        return 0;
    }

private:
    void add(JexBase* object) {
        _objects.push_back({object->objectUID, object->getClass(), object});
    }

    bool has(int32_t uid) const {
        return std::any_of(_objects.begin(), _objects.end(),
                           [&](const Named& named) { return named.uid == uid; });
    }

    std::vector<Named> _objects;
};

inline bool endsWith(const std::string& name, const char* suffix) {
    const size_t length = std::strlen(suffix);
    return name.size() >= length && name.compare(name.size() - length, length, suffix) == 0;
}

// A construct call makes its target's parts, as a controller's layers.
inline bool isConstruct(const CallInfo& call) {
    return endsWith(call.name, "ConstructCall");
}

// Structural calls change who owns or holds what.
inline bool isStructural(const CallInfo& call) {
    static const char* const kNames[] = {"NetAddChildCall",        "NetRemoveChildCall",
                                         "NetReleaseChildrenCall", "RootDeleteObjectCall",
                                         "SetOwnerCall",           "ConstructCall"};
    for (const char* name : kNames) {
        if (endsWith(call.name, name)) return true;
    }
    return false;
}

// Which of the calls that fit an object a list gives: all of them, the
// structural ones, or the object's own: those whose target (or argument) is
// of exactly its class.
enum class Focus { ALL, STRUCTURAL, OWN };

// A list of calls, and for each class of object the calls that act on an
// object of it and those that take it as an argument, found once.
class CallList {
public:
    explicit CallList(std::vector<const CallInfo*> calls) : _calls(std::move(calls)) {}

    const std::vector<const CallInfo*>& all() const { return _calls; }

    const std::vector<const CallInfo*>& on(const RuntimeClass* objectClass,
                                           Focus focus = Focus::ALL) const {
        return found(_on, objectClass, focus, [&](const CallInfo& call) {
            return focus == Focus::OWN ? call.targetClass == objectClass
                                       : objectClass->isKindOf(call.targetClass);
        });
    }

    const std::vector<const CallInfo*>& naming(const RuntimeClass* objectClass,
                                               Focus focus = Focus::ALL) const {
        return found(_naming, objectClass, focus, [&](const CallInfo& call) {
            return std::any_of(call.arguments.begin(), call.arguments.end(),
                               [&](const CallArgKind& kind) {
                                   return focus == Focus::OWN ? kind.objectClass == objectClass
                                                              : takes(kind, *objectClass);
                               });
        });
    }

private:
    using Found = std::map<std::pair<const RuntimeClass*, Focus>, std::vector<const CallInfo*>>;

    template <class Fits>
    const std::vector<const CallInfo*>& found(Found& cache, const RuntimeClass* objectClass,
                                              Focus focus, Fits fits) const {
        auto known = cache.find({objectClass, focus});
        if (known != cache.end()) return known->second;
        std::vector<const CallInfo*>& calls = cache[{objectClass, focus}];
        for (const CallInfo* call : _calls) {
            if (fits(*call) && (focus != Focus::STRUCTURAL || isStructural(*call)))
                calls.push_back(call);
        }
        return calls;
    }

    std::vector<const CallInfo*> _calls;
    mutable Found _on;
    mutable Found _naming;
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
    explicit MessageWriter(BuiltMessage& message) : _message(message) {}

    void call(const CallInfo& call, int32_t targetUID, const std::vector<ArgChoice>& arguments) {
        putCode(NetRole::RPCCALL);
        RuntimeClass* callClass = call.callClass;
        _message.doClassID(callClass);
        uint32_t uid = static_cast<uint32_t>(targetUID);
        _message.doUInt(uid);
        for (size_t i = 0; i < call.arguments.size(); ++i)
            Edges::write(_message, call.arguments[i], arguments[i]);
    }

    // A new object of the class under the UID.
    void spawnNamed(RuntimeClass* objectClass, int32_t uid) {
        putCode(NetRole::SPAWNNAMED);
        _message.doClassID(objectClass);
        uint32_t wireUID = static_cast<uint32_t>(uid);
        _message.doUInt(wireUID);
    }

    // A new object of the class under the receiver's next UID.
    void spawn(RuntimeClass* objectClass) {
        putCode(NetRole::SPAWNOBJ);
        _message.doClassID(objectClass);
    }

    // A plain object's state: its child list, the objects of the UIDs.
    void children(int32_t uid, const std::vector<int32_t>& children) {
        putCode(NetRole::COPYOBJ);
        uint32_t wireUID = static_cast<uint32_t>(uid);
        _message.doUInt(wireUID);
        bool hasChildren = !children.empty();
        _message.doBool(hasChildren);
        for (int32_t child : children) {
            uint32_t wireChild = static_cast<uint32_t>(child);
            _message.doUInt(wireChild);
        }
        uint32_t end = 0;
        _message.doUInt(end);
    }

    // The source's state as the state of the object of the UID, each
    // reference that `renamed` names written as its new UID.
    void copy(JexBase& source, int32_t uid, const std::map<const JexBase*, int32_t>& renamed) {
        putCode(NetRole::COPYOBJ);
        uint32_t wireUID = static_cast<uint32_t>(uid);
        _message.doUInt(wireUID);
        _message.renamed = renamed;
        source.serializeState(_message);
        _message.renamed.clear();
    }

private:
    void putCode(NetRole::Command code) {
        uint8_t bits = code;
        _message.doBits(bits, 2);
    }

    BuiltMessage& _message;
};

// How a message makes an object of a registered class: spawned by name (at a
// UID of the message's choosing) or by class (at the receiver's next UID),
// then, when there is a source, a copy of the source's state into it. With
// new parts, each registered object that the source's state names (a child,
// a part it points at) is first spawned new by name, of the same class, and
// the copy names the new one instead: an object with parts of its own, as a
// second controller with its layers or a second root with its controller.
struct SpawnRecipe {
    RuntimeClass* objectClass = nullptr;
    bool bByName = true;
    JexBase* source = nullptr;
    bool bNewParts = false;

    std::string describe() const {
        std::string text = std::string(bByName ? "spawn by name" : "spawn by class") + " of " +
                           objectClass->name.c_str();
        if (!source) return text;
        return text + ", then a copy of " + typeName(*source) + " " +
               std::to_string(source->objectUID) + (bNewParts ? " naming new parts" : "");
    }
};

// The UIDs of the objects a message makes: by class, the receiver's next
// ones; by name, ones well above them, so that the objects a body makes with
// the next UIDs do not meet them.
class NewUIDs {
public:
    static constexpr int32_t kNamedGap = 1000;

    explicit NewUIDs(const StateObjects& objects)
        : _firstNamed(std::max(objects.highestUID(), objects.nextUID()) + kNamedGap),
          _nextNamed(_firstNamed),
          _nextSpawned(objects.nextUID()) {}

    int32_t named() { return _nextNamed++; }
    int32_t spawned() { return _nextSpawned++; }

    // An object that the receiver made itself (a call's body) took the UID:
    // its next ones come after it.
    void takenByReceiver(int32_t uid) {
        if (uid >= _nextSpawned && uid < _firstNamed) _nextSpawned = uid + 1;
    }

private:
    int32_t _firstNamed;
    int32_t _nextNamed;
    int32_t _nextSpawned;
};

// Writes the creation; returns what it makes, the object first, then its new
// parts. The current role must be the client that holds the source.
inline std::vector<NewObject> writeCreation(MessageWriter& writer, const SpawnRecipe& creation,
                                            NewUIDs& uids) {
    std::vector<NewObject> made(1);
    std::map<const JexBase*, int32_t> renamed;
    if (creation.source && creation.bNewParts) {
        for (JexBase* part : referencesOf(*creation.source)) {
            made.push_back({uids.named(), part->getClass()});
            writer.spawnNamed(part->getClass(), made.back().uid);
            renamed[part] = made.back().uid;
        }
    }
    made.front() = {creation.bByName ? uids.named() : uids.spawned(), creation.objectClass};
    if (creation.bByName)
        writer.spawnNamed(creation.objectClass, made.front().uid);
    else
        writer.spawn(creation.objectClass);
    if (creation.source) {
        // The source's references to itself name the new object.
        renamed[creation.source] = made.front().uid;
        writer.copy(*creation.source, made.front().uid, renamed);
    }
    return made;
}

// Bytes read in order; past the end every read is 0. Each command of a
// message reads a window of its own, of a fixed width, so that a mutation
// that changes one command's choices (and how many bytes they read) leaves
// the bytes, and so the choices, of the commands after it as they were.
class Recipe {
public:
    Recipe(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    uint32_t word() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | byte();
        return value;
    }
    // Two bytes, for an index into a list not known yet.
    size_t wide() { return static_cast<size_t>(byte()) << 8 | byte(); }
    // An index below count (which is above 0), from two bytes.
    size_t index(size_t count) { return wide() % count; }

    // The next width bytes as a recipe of their own; this one goes on past
    // them, whether they were read or not.
    Recipe window(size_t width) {
        const size_t start = std::min(_at, _size);
        const size_t end = std::min(_at + width, _size);
        _at += width;
        return Recipe(_data + start, end - start);
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

// A call as a report names it: its class, its target and its arguments; an
// object the message made by its UID and class.
inline std::string describeCall(const CallInfo& call, int32_t targetUID,
                                const std::vector<ArgChoice>& arguments,
                                const StateObjects& objects, const std::vector<Named>& made = {}) {
    auto nameOf = [&](int32_t uid) -> std::string {
        if (uid == 0) return "null";
        if (const JexBase* object = objects.find(uid))
            return typeName(*object) + " " + std::to_string(uid);
        for (const Named& object : made) {
            if (object.uid == uid)
                return "new " + std::string(object.objectClass->name.c_str()) + " " +
                       std::to_string(uid);
        }
        return "new object " + std::to_string(uid);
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

// The most commands a built message holds (a creation counts as one).
constexpr int kMostCommands = 8;
// The bytes of a recipe that each command reads: its choices (11 bytes for a
// call) and its arguments' (one to five bytes each), then a byte that says
// how many times a call is written (repeatsOf). With the byte of the count
// of commands and the state's, the eight commands fit in 256 bytes.
constexpr size_t kCommandBytes = 24;
constexpr size_t kChoiceBytes = kCommandBytes - 1;

// A call written many times over floods the receiver with one call, as a
// client's chat line a few thousand times in one message: a command's last
// byte from kFirstRepeat up writes its call 4, 16, 64 ... 65,536 times, as
// many of them as the message has room for; any other byte, once.
constexpr uint8_t kFirstRepeat = 0xF8;
inline int repeatsOf(uint8_t byte) {
    return byte < kFirstRepeat ? 1 : 1 << (2 * (byte - kFirstRepeat + 1));
}
// The room that a repeated call leaves in the largest message for each
// command after it.
constexpr int kRoomPerCommandAfter = 1024;

// How a command relates to the commands before it in its message.
enum class Link {
    FREE,  // any call, on any target
    ON,    // a call that acts on an object the message named or made
    WITH   // a call that takes an object the message named or made as an argument
};

// A creation from the recipe: the class of any live object (whose state is
// copied), of one of the session's parts (what a session holds once: half
// the time, as a second root or controller with parts of its own makes the
// faults that matter), or any registered class of the tree (a copy of its
// first live object, if it has one); by name or by class; without a copy,
// with a copy of the source, or with a copy that names new parts.
inline SpawnRecipe pickCreation(Recipe& recipe, const StateObjects& objects) {
    const uint8_t pick = recipe.byte();
    SpawnRecipe creation;
    const std::vector<JexBase*>& all = objects.all();
    const std::vector<JexBase*>& parts = objects.sessionParts();
    if (pick % 4 == 0 || (pick % 4 < 3 && parts.empty())) {
        creation.source = all[recipe.index(all.size())];
    } else if (pick % 4 < 3) {
        creation.source = parts[recipe.index(parts.size())];
    } else {
        const std::vector<RuntimeClass*>& classes = treeClasses();
        creation.objectClass = classes[recipe.index(classes.size())];
        creation.source = objects.firstOfExactly(creation.objectClass);
    }
    if (creation.source) creation.objectClass = creation.source->getClass();
    creation.bByName = pick / 4 % 2 == 0;
    const int copy = pick / 8 % 4;
    if (copy == 0) creation.source = nullptr;
    creation.bNewParts = copy >= 2;
    return creation;
}

// Runs a message on a receiver that has just joined the state (or, for a
// client's message, on a server started from it) and returns the registered
// objects that the receiver then holds and the state did not, in UID order.
// The builder learns from it the UIDs of what a call's body made (a
// controller's layers, a player's ship), which no recipe could guess.
using Observer = std::function<std::vector<NewObject>(const Packet& message)>;

// Writes one message from a recipe, command by command (see buildMessage).
class MessageBuild {
public:
    MessageBuild(const StateObjects& objects, Sender sender, BuiltMessage& message,
                 const Observer& observe, std::string* log)
        : _objects(objects),
          _sender(sender),
          _message(message),
          _writer(message),
          _uids(objects),
          _observe(observe),
          _log(log) {}

    // A command of the recipe's choices; a call is written `repeats` times,
    // as far as the message stays within `limit` bytes.
    void command(Recipe& recipe, int repeats, int limit) {
        const uint8_t kind = recipe.byte();
        if (_sender == Sender::SERVER && kind % 8 == 7)
            creation(recipe);
        else
            call(recipe, kind, repeats, limit);
    }

private:
    // The choices that a call command reads first, each at a place of its
    // own in the command's bytes.
    struct CallChoices {
        uint8_t link;
        uint8_t objectPick;
        size_t object;
        uint8_t focus;
        size_t call;
        uint8_t targetPick;
        size_t target;

        explicit CallChoices(Recipe& recipe)
            : link(recipe.byte()),
              objectPick(recipe.byte()),
              object(recipe.wide()),
              focus(recipe.byte()),
              call(recipe.wide()),
              targetPick(recipe.byte()),
              target(recipe.wide()) {}
    };

    static const CallList& fromServer() {
        static const CallList calls(callsFrom(Sender::SERVER));
        return calls;
    }
    static const CallList& fromClient() {
        static const CallList calls(callsFrom(Sender::CLIENT));
        return calls;
    }
    static const CallList& clientMay() {
        static const CallList calls = [] {
            std::vector<const CallInfo*> may;
            for (const CallInfo* call : fromClient().all())
                if (call->bClientMayCall) may.push_back(call);
            return CallList(may);
        }();
        return calls;
    }

    void creation(Recipe& recipe) {
        // A spawn by class takes the receiver's next UID: what the calls
        // before it made comes first.
        observe();
        const SpawnRecipe creation = pickCreation(recipe, _objects);
        // Half the new objects of a class that has a construct call are
        // constructed right after, as the game's server makes its objects:
        // what the call's body makes (a controller's layers) is there to name.
        const bool bConstructed = recipe.byte() % 2 == 1;
        const std::vector<NewObject> news = writeCreation(_writer, creation, _uids);
        for (const NewObject& object : news) addMade(object);
        _newest = {news.front().uid, news.front().objectClass, nullptr};
        if (_log) {
            *_log +=
                creation.describe() + " into new object " + std::to_string(news.front().uid) + "\n";
        }
        const CallInfo* construct = bConstructed ? constructCallOf(*creation.objectClass) : nullptr;
        if (construct) {
            const std::vector<ArgChoice> arguments = pickArguments(recipe, *construct, _newest, {});
            _writer.call(*construct, _newest.uid, arguments);
            _bUnobserved = true;
            if (_log)
                *_log += describeCall(*construct, _newest.uid, arguments, _objects, _made) + "\n";
        }
        step(shapeOf({std::hash<std::string>()(creation.objectClass->name.c_str()),
                      creation.source ? 1u : 0u, creation.bNewParts ? 1u : 0u,
                      construct ? 1u : 0u}));
    }

    // The call that constructs an object of exactly the class, or null.
    static const CallInfo* constructCallOf(const RuntimeClass& objectClass) {
        for (const CallInfo* call : fromServer().on(&objectClass, Focus::OWN)) {
            if (isConstruct(*call)) return call;
        }
        return nullptr;
    }

    void call(Recipe& recipe, uint8_t kind, int repeats, int limit) {
        const CallList& calls = _sender == Sender::SERVER ? fromServer()
                                : kind & 1                ? clientMay()
                                                          : fromClient();
        const CallChoices choices(recipe);
        const Link link = _named.empty() || choices.link % 8 < 2 ? Link::FREE
                          : choices.link % 8 < 5                 ? Link::ON
                                                                 : Link::WITH;
        const CallInfo* call = nullptr;
        Named target{0, nullptr, nullptr};
        Named argument{0, nullptr, nullptr};
        if (link != Link::FREE) {
            observe();
            const Named object = namedObject(choices);
            // Half the calls are any that fit, a quarter the structural ones,
            // a quarter the object's own.
            const Focus focus = choices.focus % 4 < 2    ? Focus::ALL
                                : choices.focus % 4 == 2 ? Focus::STRUCTURAL
                                                         : Focus::OWN;
            const std::vector<const CallInfo*>* fitting =
                link == Link::ON ? &calls.on(object.objectClass, focus)
                                 : &calls.naming(object.objectClass, focus);
            if (fitting->empty()) {
                fitting = link == Link::ON ? &calls.on(object.objectClass)
                                           : &calls.naming(object.objectClass);
            }
            if (!fitting->empty()) {
                call = (*fitting)[choices.call % fitting->size()];
                (link == Link::ON ? target : argument) = object;
            }
        }
        if (!call) call = calls.all()[choices.call % calls.all().size()];
        if (!target.uid && argument.uid && choices.targetPick % 2 == 0)
            target = namedTarget(*call, argument, choices.target);
        if (!target.uid) target = freeTarget(*call, choices);
        const std::vector<ArgChoice> arguments = pickArguments(recipe, *call, target, argument);
        const int copies = writeCopies(*call, target.uid, arguments, repeats, limit);
        if (_log) {
            *_log += describeCall(*call, target.uid, arguments, _objects, _made) +
                     (copies > 1 ? " x " + std::to_string(copies) : std::string()) + "\n";
        }
        _named.name(target.live);
        for (size_t i = 0; i < arguments.size(); ++i) {
            if (call->arguments[i].encoding == CallArgKind::OBJECT)
                _named.name(_objects.find(arguments[i].uid));
        }
        // A construct call makes the parts of its target; a call on an object
        // the message made may make its parts too.
        if (isConstruct(*call) || isMade(target.uid)) _bUnobserved = true;
        size_t namedMade = 0;
        for (size_t i = 0; i < arguments.size(); ++i) {
            if (call->arguments[i].encoding == CallArgKind::OBJECT && !namedMade)
                namedMade = madePlace(arguments[i].uid);
        }
        step(shapeOf({std::hash<std::string>()(call->name), madePlace(target.uid), namedMade,
                      widthOf(copies)}));
    }

    // Writes the call once, and again while the message has room for a
    // copy, up to `repeats` times in all; returns how many were written.
    int writeCopies(const CallInfo& call, int32_t targetUID,
                    const std::vector<ArgChoice>& arguments, int repeats, int limit) {
        const int before = _message.getLength();
        _writer.call(call, targetUID, arguments);
        // A copy may open a byte for its command's bits.
        const int copy = _message.getLength() - before + 1;
        int copies = 1;
        for (; copies < repeats && _message.getLength() + copy <= limit; ++copies)
            _writer.call(call, targetUID, arguments);
        return copies;
    }

    // Which of the objects the message made an object is, counting from 1
    // in the order they were made (the parts a construct call made come in
    // the receiver's order, a controller's layers one by one), 0 for one it
    // did not make; the last place holds the objects past it. A chain's
    // step on one part is a step of its own: deleting a controller's
    // low-effect layer is kept apart from deleting its background.
    static constexpr size_t kMadePlaces = 16;
    size_t madePlace(int32_t uid) const {
        for (size_t i = 0; i < _made.size(); ++i) {
            if (_made[i].uid == uid) return std::min(i + 1, kMadePlaces - 1);
        }
        return 0;
    }

    // The object a linked call acts on or names: a quarter of the time the
    // object the message made last, which a server goes on to place and set
    // up; a quarter one that the message or the body of one of its calls
    // made (half of that, one that the last body to make any made: the parts
    // of what was made, as a new controller's layers); half the time any it
    // named or made.
    Named namedObject(const CallChoices& choices) const {
        const int pick = choices.objectPick % 4;
        if (pick == 0 && _newest.uid) return _newest;
        const bool bParts = pick == 1 && choices.objectPick / 4 % 2 == 0 && !_newestParts.empty();
        const std::vector<Named>& pool = bParts                        ? _newestParts
                                         : pick == 1 && !_made.empty() ? _made
                                                                       : _named.all();
        return pool[choices.object % pool.size()];
    }

    // For a call that names an object, a target that the message named or
    // made too (an object put under the root, a part handed to the new
    // controller), other than the object itself; none when none fits.
    Named namedTarget(const CallInfo& call, const Named& argument, size_t index) const {
        std::vector<const Named*> fitting;
        for (const Named& object : _named.all()) {
            if (object.uid != argument.uid && object.objectClass->isKindOf(call.targetClass))
                fitting.push_back(&object);
        }
        if (fitting.empty()) return {0, nullptr, nullptr};
        return *fitting[index % fitting.size()];
    }

    // A live target of the call's class; one in eight of the session's
    // parts, one in eight of any class.
    Named freeTarget(const CallInfo& call, const CallChoices& choices) const {
        const std::vector<JexBase*>& all = _objects.all();
        const std::vector<JexBase*>& ofClass = _objects.ofClass(call.targetClass);
        const std::vector<JexBase*>& parts = _objects.sessionParts();
        JexBase* object = nullptr;
        if (choices.targetPick % 8 == 6 && !parts.empty()) {
            object = parts[choices.target % parts.size()];
            if (!object->getClass()->isKindOf(call.targetClass)) object = nullptr;
        }
        if (!object) {
            const std::vector<JexBase*>& targets =
                choices.targetPick % 8 == 7 || ofClass.empty() ? all : ofClass;
            object = targets[choices.target % targets.size()];
        }
        return {object->objectUID, object->getClass(), object};
    }

    std::vector<ArgChoice> pickArguments(Recipe& recipe, const CallInfo& call, const Named& target,
                                         Named argument) {
        const std::vector<JexBase*>& all = _objects.all();
        std::vector<ArgChoice> arguments(call.arguments.size());
        for (size_t i = 0; i < call.arguments.size(); ++i) {
            const CallArgKind& kind = call.arguments[i];
            ArgChoice& choice = arguments[i];
            // The named object goes into the first argument that takes it.
            if (argument.uid && takes(kind, *argument.objectClass)) {
                choice.uid = argument.uid;
                argument.uid = 0;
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
            // named or made of the expected class.
            const int which = pick % (StateObjects::RELATIONS + 5);
            JexBase* object = nullptr;
            if (which == 0) {
                object = nullptr;
            } else if (which <= StateObjects::RELATIONS) {
                const auto relation = StateObjects::Relation(which - 1);
                if (target.live) {
                    object = StateObjects::related(target.live, relation);
                } else if (relation == StateObjects::SELF) {
                    choice.uid = target.uid;
                    continue;
                }
            } else if (which == StateObjects::RELATIONS + 1) {
                const std::vector<JexBase*>& expected = _objects.ofClass(kind.objectClass);
                if (!expected.empty()) object = expected[recipe.index(expected.size())];
            } else if (which == StateObjects::RELATIONS + 2) {
                object = all[recipe.index(all.size())];
            } else if (which == StateObjects::RELATIONS + 3) {
                observe();
                if (!_made.empty()) {
                    choice.uid = _made[recipe.byte() % _made.size()].uid;
                    continue;
                }
            } else if (!_named.empty()) {
                observe();
                choice.uid = _named.taken(kind, recipe.index(_named.all().size()));
                continue;
            }
            choice.uid = object ? object->objectUID : 0;
        }
        return arguments;
    }

    // Learns what the calls written since the last look made on the
    // receiver, when a later command may name it.
    void observe() {
        if (!_bUnobserved || !_observe) return;
        _bUnobserved = false;
        bool bFirst = true;
        for (const NewObject& object : _observe(_message)) {
            _uids.takenByReceiver(object.uid);
            if (!isMade(object.uid)) {
                if (bFirst) _newestParts.clear();
                bFirst = false;
                _newestParts.push_back({object.uid, object.objectClass, nullptr});
                addMade(object);
                if (_log) {
                    *_log += "  (the receiver made " +
                             std::string(object.objectClass->name.c_str()) + " " +
                             std::to_string(object.uid) + ")\n";
                }
            }
        }
    }

    void addMade(const NewObject& object) {
        _made.push_back({object.uid, object.objectClass, nullptr});
        _named.name(std::vector<NewObject>{object});
    }

    bool isMade(int32_t uid) const {
        return std::any_of(_made.begin(), _made.end(),
                           [&](const Named& object) { return object.uid == uid; });
    }

    const StateObjects& _objects;
    const Sender _sender;
    BuiltMessage& _message;
    MessageWriter _writer;
    NewUIDs _uids;
    const Observer& _observe;
    std::string* _log;
    // What the message made: its creations, their new parts, and what the
    // bodies of its calls made.
    std::vector<Named> _made;
    NamedObjects _named;
    Named _newest{0, nullptr, nullptr};
    // What the last call's body that made objects made.
    std::vector<Named> _newestParts;
    // A call that may have made objects was written since the last look.
    bool _bUnobserved = false;
    size_t _previousStep = 0;

    // Each pair of consecutive commands' shapes (a creation's class and
    // kind; a call's class, and which of the objects the message made it
    // acts on and names) counts for libFuzzer as a feature of its own, so that
    // an input that takes a new step of a chain is kept though the step
    // reaches no new code, and the chain's next step grows from it.
    void step(size_t shape) {
        chainSteps()[shapeOf({_previousStep, shape}) % kChainSteps] = 1;
        _previousStep = shape;
    }
    static constexpr size_t kChainSteps = 1 << 14;
    static uint8_t* chainSteps() {
        __attribute__((used,
                       section("__libfuzzer_extra_counters"))) static uint8_t steps[kChainSteps];
        return steps;
    }
};

// Builds a message of 1 to 8 commands from the recipe: a byte for the count,
// then a window of kCommandBytes for each command. Calls of the sender's
// classes (as a client, half of them of the calls a client may make) and,
// from a server, one in eight a creation (pickCreation), half of them
// constructed at once where the class has a construct call. From the second
// command on, a quarter of the calls are free; three in eight act on an
// object that the message has named or made (NamedObjects; a quarter of the
// time the object it made last, a quarter one it or a call's body made) and
// three in eight name one as an argument, with a call of those that fit it:
// any of them, the structural ones or the object's own (Focus); a call that
// names one acts half the time on another that the message named or made.
// A free call takes its class, its target (of the call's class; one in eight
// of the session's parts, one in eight of any class) and a choice for each
// argument; an object argument may be an object the message named or made
// too. A command whose last byte says so writes its call many times over
// (repeatsOf), filling the largest message that the link carries but for
// some room for each command after it. With an observer, what a construct
// call or a call on a new object made on the receiver (Observer) is named by
// the commands after it. With a log, each command is described there on a
// line.
inline void buildMessage(Recipe& recipe, const StateObjects& objects, Sender sender,
                         BuiltMessage& message, std::string* log = nullptr,
                         const Observer& observe = {}) {
    if (objects.all().empty()) return;
    MessageBuild build(objects, sender, message, observe, log);
    const int commands = 1 + recipe.byte() % kMostCommands;
    for (int c = 0; c < commands; ++c) {
        Recipe window = recipe.window(kCommandBytes);
        Recipe choices = window.window(kChoiceBytes);
        const int repeats = repeatsOf(window.byte());
        build.command(choices, repeats,
                      Node::MAX_MESSAGE_BYTES - (commands - c - 1) * kRoomPerCommandAfter);
    }
}

}  // namespace fuzzgame

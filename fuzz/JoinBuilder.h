#pragma once

// The join of a client to a fuzz state, written again with changes, for the
// join fuzz target and the call sweep: a join is hostile input like any
// message. A client of the state writes its whole object space as a server
// greets a joining client (every object spawned by name in UID order, then
// every object's state), and a value watcher sees each value it writes, in
// order: a spawn's class and UID, and every value of every state (the
// identifiers, counters, sizes, flags, positions and texts that later code
// counts on). In place of the values chosen it writes an edge value of the
// value's encoding, the value of another value of the join (a counter set to
// a UID that the join takes), or raw bits. A flood adds many objects of one
// class after the states, by name or by class, bare or each with a copy of a
// live object's state: what makes a client hold more than the game ever
// sends, up to the bound on the engine objects a program holds and past it.
// A chain adds plain objects that each adopt the next, its head then hung
// under a live object of the state: a tree as deep as the depth bound allows
// below that object, one level past it, or far past it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MessageBuilder.h"
#include "ReadyStates.h"
#include "core/PacketValueWatcher.h"
#include "net/Node.h"
#include "net/PeerBounds.h"

namespace fuzzgame {

// One value of a join: how it is encoded, what it was, and whose command
// holds it.
struct JoinValue {
    PacketValueWatcher::Encoding encoding;
    int width;
    // The value as written: an integer's bits, a float's bits; 0 for a text
    // or a class.
    uint32_t bits;
    // The object whose spawn or state copy holds the value, and the value's
    // place among that command's values.
    int32_t uid;
    const RuntimeClass* objectClass;
    bool bSpawn;
    int place;

    bool isNumber() const {
        return encoding == PacketValueWatcher::INT || encoding == PacketValueWatcher::UINT ||
               encoding == PacketValueWatcher::WORD || encoding == PacketValueWatcher::OBJECT;
    }

    std::string describe() const {
        static const char* const kEncodings[] = {"bits",  "int",  "uint",  "word",   "half",
                                                 "float", "text", "bytes", "object", "class"};
        return std::string(kEncodings[encoding]) + " " + std::to_string(place) + " of the " +
               (bSpawn ? "spawn" : "state") + " of " + objectClass->name.c_str() + " " +
               std::to_string(uid);
    }
};

// The edge values of each encoding that a join's values take.
class JoinEdges {
public:
    static int count(const JoinValue& value) {
        switch (value.encoding) {
            case PacketValueWatcher::BITS:
                return static_cast<int>(bitsEdges(value.width).size());
            case PacketValueWatcher::UINT:
            case PacketValueWatcher::OBJECT:
                return static_cast<int>(std::size(kUInts));
            case PacketValueWatcher::BYTES:
                return value.width == 1 ? Edges::count({CallArgKind::BYTE}) : 2;
            case PacketValueWatcher::CLASS:
                return 0;
            default:
                return Edges::count(kindOf(value));
        }
    }

    static std::string text(const JoinValue& value, int edge) {
        switch (value.encoding) {
            case PacketValueWatcher::BITS:
                return std::to_string(bitsEdges(value.width)[edge]);
            case PacketValueWatcher::UINT:
            case PacketValueWatcher::OBJECT:
                return std::to_string(kUInts[edge]);
            case PacketValueWatcher::BYTES:
                if (value.width != 1) return edge == 0 ? "zeros" : "0xff bytes";
                break;
            default:
                break;
        }
        return Edges::text(kindOf(value), ArgChoice{0, static_cast<uint8_t>(edge), false, 0});
    }

    static void write(Packet& packet, const JoinValue& value, int edge) {
        switch (value.encoding) {
            case PacketValueWatcher::BITS: {
                uint8_t bits = bitsEdges(value.width)[edge];
                packet.doBits(bits, value.width);
                return;
            }
            case PacketValueWatcher::UINT:
            case PacketValueWatcher::OBJECT: {
                uint32_t number = kUInts[edge];
                packet.doUInt(number);
                return;
            }
            case PacketValueWatcher::BYTES:
                if (value.width != 1) {
                    std::vector<uint8_t> bytes(static_cast<size_t>(value.width),
                                               edge == 0 ? 0x00 : 0xff);
                    packet.doBytes(bytes.data(), value.width);
                    return;
                }
                break;
            default:
                break;
        }
        Edges::write(packet, kindOf(value), ArgChoice{0, static_cast<uint8_t>(edge), false, 0});
    }

    // Whether the edge value is the value itself, as an integer of any
    // width is told by its text; a text or a float is never taken for it.
    static bool isItself(const JoinValue& value, int edge) {
        switch (value.encoding) {
            case PacketValueWatcher::INT:
                return text(value, edge) == std::to_string(static_cast<int32_t>(value.bits));
            case PacketValueWatcher::BITS:
            case PacketValueWatcher::UINT:
            case PacketValueWatcher::OBJECT:
            case PacketValueWatcher::WORD:
                return text(value, edge) == std::to_string(value.bits);
            case PacketValueWatcher::BYTES:
                return value.width == 1 && text(value, edge) == std::to_string(value.bits);
            default:
                return false;
        }
    }

    // A number in the value's encoding: another value's, or raw bits.
    static void writeNumber(Packet& packet, const JoinValue& value, uint32_t number) {
        switch (value.encoding) {
            case PacketValueWatcher::INT: {
                int32_t signedNumber = static_cast<int32_t>(number);
                packet.doInt(signedNumber);
                break;
            }
            case PacketValueWatcher::UINT:
            case PacketValueWatcher::OBJECT:
                packet.doUInt(number);
                break;
            case PacketValueWatcher::WORD:
            case PacketValueWatcher::FLOAT:
                packet.doWord(number);
                break;
            case PacketValueWatcher::HALF: {
                uint8_t bytes[2] = {uint8_t(number), uint8_t(number >> 8)};
                packet.doBytes(bytes, 2);
                break;
            }
            case PacketValueWatcher::BITS: {
                uint8_t bits = static_cast<uint8_t>(number & ((1u << value.width) - 1));
                packet.doBits(bits, value.width);
                break;
            }
            default:
                break;
        }
    }

    // Whether writeNumber writes the value's encoding.
    static bool takesNumbers(const JoinValue& value) {
        return value.isNumber() || value.encoding == PacketValueWatcher::FLOAT ||
               value.encoding == PacketValueWatcher::HALF ||
               value.encoding == PacketValueWatcher::BITS;
    }

private:
    // The ends of the UIDs and counters: the last UID, one past it, the
    // highest unsigned word, and small ones.
    static constexpr uint32_t kUInts[] = {0u,          1u,          2u,          255u,       65535u,
                                          0x7ffffffeu, 0x7fffffffu, 0x80000000u, 0xffffffffu};

    // Every value of a narrow field; the ends and the middle of a wide one.
    static std::vector<uint8_t> bitsEdges(int width) {
        const int most = (1 << width) - 1;
        if (width <= 3) {
            std::vector<uint8_t> all;
            for (int v = 0; v <= most; ++v) all.push_back(static_cast<uint8_t>(v));
            return all;
        }
        return {0, 1, static_cast<uint8_t>(1 << (width - 1)), static_cast<uint8_t>(most)};
    }

    static CallArgKind kindOf(const JoinValue& value) {
        switch (value.encoding) {
            case PacketValueWatcher::INT:
                return {CallArgKind::INT};
            case PacketValueWatcher::HALF:
                return {CallArgKind::HALF};
            case PacketValueWatcher::FLOAT:
                return {CallArgKind::FLOAT32};
            case PacketValueWatcher::WORD:
                return {CallArgKind::WORD};
            case PacketValueWatcher::TEXT:
                return {CallArgKind::TEXT};
            default:
                return {CallArgKind::BYTE};
        }
    }
};

// What stands in place of a value: an edge value of its encoding, the value
// of another value of the join, or raw bits.
struct JoinReplacement {
    enum Kind : uint8_t { EDGE, VALUE_OF, RAW };
    Kind kind = EDGE;
    int edge = 0;
    size_t other = 0;
    uint32_t raw = 0;
};

struct ValueEdit {
    size_t index;
    JoinReplacement replacement;
};

// Many objects of one class after the join's states: spawned by name (at
// UIDs far above the join's) or by class (at the client's next UIDs), each
// bare or with a copy of the source's state.
struct Flood {
    RuntimeClass* objectClass = nullptr;
    int count = 0;
    bool bByName = true;
    JexBase* source = nullptr;

    std::string describe() const {
        return std::to_string(count) + " objects of " + objectClass->name.c_str() +
               (bByName ? " by name" : " by class") +
               (source ? ", each with a copy of " + typeName(*source) + " " +
                             std::to_string(source->objectUID)
                       : std::string());
    }
};

// Plain objects spawned by name (far above the join's UIDs), each with a
// state that names the next as its only child (in UID order, as a server's
// full state and a recording hold them), the head then hung under the parent
// by an add-child call.
struct Chain {
    JexBase* parent = nullptr;
    int length = 0;

    std::string describe() const {
        return "a chain of " + std::to_string(length) + " plain objects under " +
               typeName(*parent) + " " + std::to_string(parent->objectUID) + " (at depth " +
               std::to_string(parent->ownerDepth()) + ")";
    }
};

struct JoinChanges {
    std::vector<ValueEdit> edits;
    std::vector<Flood> floods;
    std::vector<Chain> chains;
};

// Lists a join's values as they are written, and writes the replacements of
// the edited ones.
class JoinValueWatcher : public PacketValueWatcher {
public:
    JoinValueWatcher(std::vector<JoinValue>* listed, const std::vector<JoinValue>* values,
                     const std::vector<ValueEdit>* edits)
        : _listed(listed), _values(values), _edits(edits) {}

    // The command whose values come next.
    void command(int32_t uid, const RuntimeClass* objectClass, bool bSpawn) {
        _uid = uid;
        _class = objectClass;
        _bSpawn = bSpawn;
        _place = 0;
    }

    bool replaces(Packet& packet, Encoding encoding, const void* value, int width) override {
        const size_t index = _index++;
        if (_listed)
            _listed->push_back(
                {encoding, width, bitsOf(encoding, value, width), _uid, _class, _bSpawn, _place});
        ++_place;
        if (!_edits) return false;
        for (const ValueEdit& edit : *_edits) {
            if (edit.index != index) continue;
            write(packet, (*_values)[index], edit.replacement);
            return true;
        }
        return false;
    }

private:
    static uint32_t bitsOf(Encoding encoding, const void* value, int width) {
        uint32_t bits = 0;
        switch (encoding) {
            case BITS:
                return *static_cast<const uint8_t*>(value);
            case INT:
            case UINT:
            case WORD:
            case OBJECT:
            case FLOAT:
                std::memcpy(&bits, value, 4);
                return bits;
            case HALF: {
                // The half's own bits, as they would be written.
                Packet scratch(Packet::NETWORK, 2);
                float half = *static_cast<const float*>(value);
                scratch.doHalf(half);
                return uint32_t(scratch.data()[0]) | uint32_t(scratch.data()[1]) << 8;
            }
            case BYTES:
                std::memcpy(&bits, value, static_cast<size_t>(std::min(width, 4)));
                return bits;
            default:
                return 0;
        }
    }

    void write(Packet& packet, const JoinValue& value, const JoinReplacement& with) const {
        switch (with.kind) {
            case JoinReplacement::EDGE:
                JoinEdges::write(packet, value, with.edge);
                break;
            case JoinReplacement::VALUE_OF:
                JoinEdges::writeNumber(packet, value, (*_values)[with.other].bits);
                break;
            case JoinReplacement::RAW:
                JoinEdges::writeNumber(packet, value, with.raw);
                break;
        }
    }

    std::vector<JoinValue>* _listed;
    const std::vector<JoinValue>* _values;
    const std::vector<ValueEdit>* _edits;
    size_t _index = 0;
    int32_t _uid = 0;
    const RuntimeClass* _class = nullptr;
    bool _bSpawn = true;
    int _place = 0;
};

// The join of one state as a client of it writes it: its values, listed
// once, and the join written again with changes.
class JoinView {
public:
    static const JoinView& of(size_t index) {
        static std::vector<std::unique_ptr<JoinView>> views(gameStates().size());
        if (!views[index]) views[index].reset(new JoinView(StateView::of(index)));
        return *views[index];
    }

    // The values of one object's command (its spawn, or its state copy).
    struct Command {
        int32_t uid;
        bool bSpawn;
        size_t first;
        size_t count;
    };

    const std::vector<JoinValue>& values() const { return _values; }
    const StateView& state() const { return _state; }
    // The classes of the join's objects, in the order of their first object.
    const std::vector<const RuntimeClass*>& classes() const { return _classes; }
    // The commands of the objects of the class, each object's spawn then its
    // state copy.
    const std::vector<Command>& commandsOf(const RuntimeClass* objectClass) const {
        return _commands.at(objectClass);
    }
    // The values that are numbers (JoinValue::isNumber): UIDs, counters,
    // sizes.
    const std::vector<size_t>& numbers() const { return _numbers; }

    // The join with the changes, into the message, which holds at most
    // what the link carries in one message: a flood stops where the next
    // object would not fit.
    void write(const JoinChanges& changes, BuiltMessage& message) const {
        JoinValueWatcher watcher(nullptr, &_values, &changes.edits);
        writeWith(watcher, message);
        writeAdditions(changes, message);
    }

    // The floods and chains alone, as a message to a client that holds the
    // state.
    void writeAdditions(const JoinChanges& changes, BuiltMessage& message) const {
        for (const Flood& flood : changes.floods) writeFlood(flood, message);
        int32_t first = _state.objects.highestUID() + kChainGap;
        for (const Chain& chain : changes.chains) {
            writeChain(chain, first, message);
            first += chain.length;
        }
    }

    // The first UID of a flood by name: far above any the state or a
    // message built on it names.
    static constexpr int32_t kFloodGap = 1 << 20;
    // The first UID of a chain, above any flood's.
    static constexpr int32_t kChainGap = 1 << 21;
    static constexpr int kSpawnBytes = 3;
    static constexpr int kNamedSpawnBytes = 8;

private:
    explicit JoinView(const StateView& state) : _state(state) {
        BuiltMessage scratch(Node::MAX_MESSAGE_BYTES);
        JoinValueWatcher watcher(&_values, nullptr, nullptr);
        writeWith(watcher, scratch);
        for (JexBase* object : _state.objects.all()) {
            const RuntimeClass* objectClass = object->getClass();
            if (!_commands.count(objectClass)) _classes.push_back(objectClass);
            for (const bool bSpawn : {true, false})
                _commands[objectClass].push_back({object->objectUID, bSpawn, 0, 0});
        }
        for (size_t i = 0; i < _values.size(); ++i) {
            const JoinValue& value = _values[i];
            for (Command& command : _commands[value.objectClass]) {
                if (command.uid != value.uid || command.bSpawn != value.bSpawn) continue;
                if (command.count++ == 0) command.first = i;
            }
            if (value.isNumber()) _numbers.push_back(i);
        }
    }

    void writeWith(JoinValueWatcher& watcher, BuiltMessage& message) const {
        NetRole& client = _state.client();
        THEROLE = &client;
        message.valueWatcher = &watcher;
        const std::vector<JexBase*>& objects = _state.objects.all();
        for (JexBase* object : objects) {
            watcher.command(object->objectUID, object->getClass(), true);
            client.writeSpawnNamed(object, &message);
        }
        for (JexBase* object : objects) {
            watcher.command(object->objectUID, object->getClass(), false);
            client.writeCopyObj(object, &message);
        }
        message.valueWatcher = nullptr;
        THEROLE = nullptr;
    }

    void writeFlood(const Flood& flood, BuiltMessage& message) const {
        NetRole& client = _state.client();
        THEROLE = &client;
        MessageWriter writer(message);
        // A spawn by name takes at most a bit byte, a class index of two
        // bytes and a UID of five; by class, the bit byte and the index; a
        // copy as much as a spawn by name beside the state.
        const int room = flood.source    ? 2 * kNamedSpawnBytes + stateSize(*flood.source)
                         : flood.bByName ? kNamedSpawnBytes
                                         : kSpawnBytes;
        int32_t named = _state.objects.highestUID() + kFloodGap;
        int32_t spawned = _state.objects.nextUID();
        for (int i = 0; i < flood.count; ++i) {
            if (message.getLength() + room > message.getCapacity()) break;
            const int32_t uid = flood.bByName ? named++ : spawned++;
            if (flood.bByName)
                writer.spawnNamed(flood.objectClass, uid);
            else
                writer.spawn(flood.objectClass);
            if (flood.source) writer.copy(*flood.source, uid, {{flood.source, uid}});
        }
        THEROLE = nullptr;
    }

    // As many of the chain's objects as fit in the message with the call
    // that hangs its head.
    void writeChain(const Chain& chain, int32_t first, BuiltMessage& message) const {
        MessageWriter writer(message);
        constexpr int kObjectRoom = 20;
        constexpr int kCallRoom = 16;
        const int room = (message.getCapacity() - message.getLength() - kCallRoom) / kObjectRoom;
        const int length = std::min(chain.length, room);
        if (length <= 0) return;
        RuntimeClass* plain = &JexBase::classInfo;
        for (int i = 0; i < length; ++i) writer.spawnNamed(plain, first + i);
        for (int i = 0; i < length; ++i)
            writer.children(first + i, i + 1 < length ? std::vector<int32_t>{first + i + 1}
                                                      : std::vector<int32_t>{});
        writer.call(callNamed("NetAddChildCall"), chain.parent->objectUID, {ArgChoice{first}});
    }

    static int stateSize(JexBase& source) {
        BuiltMessage scratch(Packet::DEFAULT_CAPACITY);
        source.serializeState(scratch);
        return scratch.getLength();
    }

    const StateView& _state;
    std::vector<JoinValue> _values;
    std::vector<const RuntimeClass*> _classes;
    std::map<const RuntimeClass*, std::vector<Command>> _commands;
    std::vector<size_t> _numbers;
};

// The server's greeting after the join, as the game's server sends it to a
// client that joins: the joining player's record, constructed (which makes
// its ship under the client's next object UIDs), announced and put under the
// player list. The record is spawned by name, at a UID far above the state's,
// so that the calls reach it whatever next object UID the join set.
inline std::unique_ptr<BuiltMessage> greetingOf(const StateView& state) {
    auto message = std::make_unique<BuiltMessage>(kBuiltMessageCapacity);
    MessageWriter writer(*message);
    const int32_t record = NewUIDs(state.objects).named();
    writer.spawnNamed(&PlayerInfo::classInfo, record);
    for (const char* name :
         {"PlayerInfoConstructCall", "NetPostReplicateCall", "NetPostCreateCall"}) {
        const CallInfo& call = callNamed(name);
        writer.call(call, record, std::vector<ArgChoice>(call.arguments.size()));
    }
    const JexBase* list = GameRoles::rootOf(state.client())->playerInfoList;
    writer.call(callNamed("NetAddChildCall"), list->objectUID, {ArgChoice{record}});
    return message;
}

// Each change of a join counts for libFuzzer as a feature of its own (its
// shape: the field it edits and how, the class and size of a flood), so that
// an input that edits a new field is kept though it reaches no new code.
inline void joinStep(std::initializer_list<size_t> parts) {
    constexpr size_t kSteps = 1 << 16;
    __attribute__((used, section("__libfuzzer_extra_counters"))) static uint8_t steps[kSteps];
    steps[shapeOf(parts) % kSteps] = 1;
}

// The most changes that a join recipe makes.
constexpr int kMostJoinChanges = 4;
// A join recipe: a byte for the count of changes, then a window of its own
// for each.
constexpr size_t kJoinChangeBytes = 12;
constexpr size_t kJoinRecipeBytes = 1 + kMostJoinChanges * kJoinChangeBytes;

// A value edit's field, picked as a field of a class: a class of the join's
// objects, one of its objects, its spawn (a quarter of the time) or its state
// copy, and a value's place in it; then what stands in its place (JoinEdges):
// for a number a quarter of the time another number of the join (a counter
// set to a UID that the join takes), one time in sixteen raw bits, else an
// edge value of its encoding.
inline bool readValueEdit(Recipe& change, const JoinView& join, ValueEdit& edit) {
    const std::vector<const RuntimeClass*>& classes = join.classes();
    if (classes.empty()) return false;
    const RuntimeClass* objectClass = classes[change.index(classes.size())];
    const std::vector<JoinView::Command>& commands = join.commandsOf(objectClass);
    const size_t object = change.byte() % (commands.size() / 2);
    const size_t where = change.wide();
    const JoinView::Command& command = commands[2 * object + (where % 4 == 0 ? 0 : 1)];
    if (command.count == 0) return false;
    edit.index = command.first + where / 4 % command.count;
    const JoinValue& value = join.values()[edit.index];
    const uint8_t pick = change.byte();
    JoinReplacement& with = edit.replacement;
    const int edges = JoinEdges::count(value);
    if (JoinEdges::takesNumbers(value) && !join.numbers().empty() &&
        (pick % 4 == 0 || edges == 0)) {
        with.kind = JoinReplacement::VALUE_OF;
        with.other = join.numbers()[change.index(join.numbers().size())];
    } else if (JoinEdges::takesNumbers(value) && pick % 16 == 15) {
        with.kind = JoinReplacement::RAW;
        with.raw = change.word();
    } else if (edges > 0) {
        with.edge = pick / 4 % edges;
    } else {
        return false;
    }
    joinStep({std::hash<std::string>()(objectClass->name.c_str()), value.bSpawn ? 1u : 0u,
              static_cast<size_t>(value.place), with.kind, static_cast<size_t>(with.edge)});
    return true;
}

// The most objects of a flood: more engine objects than a role may hold
// (PeerBounds), so that a flood of any class that makes one or more engine
// objects for each of its objects reaches the bound and passes it, as far as
// the join's message holds them.
constexpr int kMostFloodShift = 16;
static_assert(1 << kMostFloodShift >= PeerBounds::MOST_HELD_OBJECTS,
              "a flood reaches the bound on engine objects");

// A flood: a class of the tree, how many (a power of two, up to 65536), by
// name or by class, and whether each takes a copy of the first live object
// of the class.
inline Flood readFlood(Recipe& change, const JoinView& join) {
    Flood flood;
    const std::vector<RuntimeClass*>& classes = treeClasses();
    flood.objectClass = classes[change.index(classes.size())];
    const uint8_t shape = change.byte();
    const int shift = shape % (kMostFloodShift + 1);
    flood.count = 1 << shift;
    flood.bByName = shape / 32 % 2 == 0;
    if (shape / 64 % 2 == 1) flood.source = join.state().objects.firstOfExactly(flood.objectClass);
    joinStep({std::hash<std::string>()(flood.objectClass->name.c_str()), static_cast<size_t>(shift),
              flood.bByName ? 1u : 0u, flood.source ? 1u : 0u});
    return flood;
}

// The lengths of a chain under a parent that lies some levels deep: one
// level short of the depth bound, at the bound, one level past it, and far
// past it (as deep as the stack once failed to bear).
inline int chainLength(int parentDepth, uint8_t pick) {
    const int toTheBound = std::max(1, PeerBounds::MOST_TREE_DEPTH - parentDepth);
    const int lengths[] = {std::max(1, toTheBound - 1), toTheBound, toTheBound + 1,
                           2 * PeerBounds::MOST_TREE_DEPTH, 7000};
    return lengths[pick % std::size(lengths)];
}

// A chain: the live object of the state that its head is hung under, and
// its length.
inline Chain readChain(Recipe& change, const JoinView& join) {
    Chain chain;
    const std::vector<JexBase*>& objects = join.state().objects.all();
    chain.parent = objects[change.index(objects.size())];
    const uint8_t pick = change.byte();
    chain.length = chainLength(chain.parent->ownerDepth(), pick);
    joinStep({std::hash<std::string>()(chain.parent->getClass()->name.c_str()),
              static_cast<size_t>(chain.parent->ownerDepth()), pick % 5u, 7u});
    return chain;
}

// The changes that a recipe makes to the state's join: 0 to 4, each a value
// edit (three in four), a flood or a chain.
inline JoinChanges readJoinChanges(Recipe& recipe, const JoinView& join) {
    JoinChanges changes;
    const int count = recipe.byte() % (kMostJoinChanges + 1);
    for (int c = 0; c < count; ++c) {
        Recipe change = recipe.window(kJoinChangeBytes);
        const uint8_t kind = change.byte() % 8;
        if (kind == 6) {
            changes.floods.push_back(readFlood(change, join));
            continue;
        }
        if (kind == 7) {
            changes.chains.push_back(readChain(change, join));
            continue;
        }
        ValueEdit edit{};
        if (readValueEdit(change, join, edit)) changes.edits.push_back(edit);
    }
    return changes;
}

}  // namespace fuzzgame

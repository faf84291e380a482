// The call sweep: every registered call that a server may send to a client
// (with --client, every call that a client may send to the server), on the
// first live object of each class that its target's class takes in each
// fuzz state (with --every-object on every live object), with a few argument
// shapes: every object argument null, one relation of the target (itself,
// its parent, owner, player record, that player's ship, their hit circles)
// or the first live object of its class, the scalars at zero; then the
// scalars one at a time at each edge value of their encoding. A call on a
// fixed part of the session takes every live object as its argument in
// turn. From a server, every registered class of the object tree is also
// created (creationCases): by name and by class, with a copy of a live
// object's state, and with a copy naming new parts; and every value of the
// join of the first object of each class (its spawn's and its state's) is
// changed to each edge value of its encoding, and a number also to the
// join's next object UID and its highest UID (joinCases). The join of the
// first state also comes with a chain of plain objects hung under the root
// and under the session's deepest part, down to the depth bound, one level
// past it and far past it, and with floods of the lightest and the heaviest
// objects past the bound on engine objects. Each message runs
// on a client that joins its state afresh (from a client, on a server
// started from the state; a changed join is the client's join itself, which
// records), in worker processes forked from the sweep, so that one
// fault does not hide the next; a message that leaves memory allocated is
// checked for leaks at once. Where fuzzing is random, this is cheap and
// exhaustive. Every distinct fault is listed once, with the first message
// that made it; the sweep fails when there is one.
//
//     zrk_call_sweep [--list] [--client] [--every-object] [--states 0,3,...]
//                    [--jobs N] [--save FOLDER]
//     zrk_call_sweep --pairs [--client] [--every-object] [--seconds S] [--from K]
//                    [--jobs N] [--save FOLDER]
//
// --pairs runs each case after a first step on the same state, for long runs
// by hand. The first steps are the creations, alone and followed by a
// structural call on what they made; the structural calls (a child added,
// removed or released, an object deleted, an owner set, an object
// constructed again); and the settings: every other call that takes a
// scalar, with its scalars at zero, then at one. A first step is followed by
// the cases that relate to it (RelatedFollowers), then by every case in a
// fixed shuffled order. Pairs come in blocks of kPairBlock of one first
// step: block B takes the first step B modulo their count, so that every
// first step comes up early, each with its related followers; it says where
// it stopped, for --from.
// --save writes each distinct fault's message as a plain input of the game's
// fuzz target of that direction (the state byte, then the message; for a
// changed join, of fuzz_game_join).
#include <fcntl.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/lsan_interface.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "FuzzMode.h"
#include "FuzzScratch.h"
#include "FuzzStates.h"
#include "JoinBuilder.h"
#include "MessageBuilder.h"
#include "ReadyStates.h"
#include "campaign/OverlayPauseMenu.h"

// A case's report names the caller of the code that failed, which tells
// apart faults of one shared helper.
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

namespace {

using namespace fuzzgame;

// The pairs of one first step that a worker runs in a row.
constexpr size_t kPairBlock = 4;

// One step of a message: a call (its class, target and arguments, and how
// the arguments were chosen), or a creation (MessageBuilder.h) with the
// objects it makes, or a creation and then a call; or a join with one value
// changed (JoinBuilder.h), then the server's greeting of the joining player.
struct Case {
    Sender sender = Sender::SERVER;
    size_t state = 0;
    const CallInfo* call = nullptr;
    Named target{0, nullptr, nullptr};
    std::vector<ArgChoice> arguments;
    std::string shape;
    std::optional<SpawnRecipe> creation;
    std::vector<NewObject> made;
    std::optional<ValueEdit> joinEdit;
    std::vector<Flood> joinFloods;
    std::vector<Chain> joinChains;
    std::string joinText;

    bool isJoin() const { return joinEdit || !joinFloods.empty() || !joinChains.empty(); }

    std::string describe() const {
        if (isJoin()) return joinText;
        std::string text;
        if (creation)
            text = creation->describe() + " into new object " + std::to_string(made.front().uid);
        if (!call) return text;
        const std::string on = target.live ? typeName(*target.live)
                                           : std::string("new ") + target.objectClass->name.c_str();
        return text + (text.empty() ? "" : ", then ") + call->name + " on " + on + " " +
               std::to_string(target.uid) + ", " + shape;
    }
};

// A case of a call on a live target.
Case callCase(Sender sender, size_t state, const CallInfo& call, JexBase* target,
              std::vector<ArgChoice> arguments, std::string shape) {
    Case made;
    made.sender = sender;
    made.state = state;
    made.call = &call;
    made.target = {target->objectUID, target->getClass(), target};
    made.arguments = std::move(arguments);
    made.shape = std::move(shape);
    return made;
}

// A child added or removed: on the fixed parts with every live object, a
// sweep of its own (--every-object).
bool isTreeCall(const CallInfo& call) {
    return call.name == "NetAddChildCall" || call.name == "NetRemoveChildCall";
}

// The root and its registered children: the session's fixed parts, whose
// calls act on the whole game.
bool isGlobal(JexBase* target) {
    JexBase* parent = StateObjects::related(target, StateObjects::PARENT);
    return target->objectUID == 1 || (parent && parent->objectUID == 1);
}

// The argument shapes of a call on a target, each once. The edge values of
// the scalars are tried on the call's first target only:
// what they reach is the call's own reading of them. A call on a fixed part
// of the session (isGlobal) also takes every live object of its arguments'
// classes in turn, with the scalars at zero; with everyEdge (the sweep of
// every object) at each edge value too, and for the tree calls as well.
std::vector<Case> casesOf(Sender sender, size_t state, const StateObjects& objects,
                          const CallInfo& call, JexBase* target, bool bEdges, bool bEveryEdge) {
    std::vector<Case> cases;
    auto add = [&](std::vector<ArgChoice> arguments, std::string shape) {
        for (const Case& made : cases) {
            bool bSame = true;
            for (size_t i = 0; i < arguments.size() && bSame; ++i)
                bSame = made.arguments[i].uid == arguments[i].uid &&
                        made.arguments[i].edge == arguments[i].edge;
            if (bSame) return;
        }
        cases.push_back(
            callCase(sender, state, call, target, std::move(arguments), std::move(shape)));
    };
    const size_t count = call.arguments.size();
    bool bObjects = false;
    for (const CallArgKind& kind : call.arguments) bObjects |= kind.encoding == CallArgKind::OBJECT;
    // The scalars' shapes: all at zero, then one at a time at each of its
    // edge values, the others at zero.
    struct Scalars {
        std::vector<uint8_t> edges;
        std::string name;
    };
    std::vector<Scalars> scalars = {{std::vector<uint8_t>(count), "zeros"}};
    for (size_t i = 0; i < count; ++i) {
        const CallArgKind& kind = call.arguments[i];
        if (kind.encoding == CallArgKind::OBJECT) continue;
        for (int edge = 1; edge < Edges::count(kind); ++edge) {
            Scalars shape{std::vector<uint8_t>(count), {}};
            shape.edges[i] = static_cast<uint8_t>(edge);
            shape.name = "argument " + std::to_string(i + 1) + " " +
                         Edges::text(kind, ArgChoice{0, shape.edges[i], false, 0});
            scalars.push_back(shape);
        }
    }
    // Every object argument the same object, the scalars in the shape.
    auto shapeOf = [&](JexBase* object, const Scalars& shape) {
        std::vector<ArgChoice> arguments(count);
        for (size_t i = 0; i < count; ++i) {
            arguments[i].uid = object ? object->objectUID : 0;
            arguments[i].edge = shape.edges[i];
        }
        return arguments;
    };
    // The first live object of each object argument's class.
    auto expected = [&](const Scalars& shape) {
        std::vector<ArgChoice> arguments = shapeOf(nullptr, shape);
        for (size_t i = 0; i < count; ++i) {
            const std::vector<JexBase*>& found = objects.ofClass(call.arguments[i].objectClass);
            if (call.arguments[i].encoding == CallArgKind::OBJECT && !found.empty())
                arguments[i].uid = found.front()->objectUID;
        }
        return arguments;
    };
    add(shapeOf(nullptr, scalars.front()), count == 0 ? "no arguments" : "nulls and zeros");
    if (bObjects) {
        for (int r = 0; r < StateObjects::RELATIONS; ++r) {
            JexBase* object = StateObjects::related(target, StateObjects::Relation(r));
            if (object) add(shapeOf(object, scalars.front()), StateObjects::kRelationNames[r]);
        }
        add(expected(scalars.front()), "the first object of each argument's class");
    }
    for (size_t k = 1; bEdges && k < scalars.size(); ++k)
        add(expected(scalars[k]), scalars[k].name);
    if (!bObjects || !isGlobal(target) || (isTreeCall(call) && !bEveryEdge)) return cases;
    for (JexBase* object : objects.all()) {
        for (size_t k = 0; k < (bEveryEdge ? scalars.size() : 1); ++k) {
            std::vector<ArgChoice> arguments = shapeOf(nullptr, scalars[k]);
            bool bTaken = false;
            for (size_t i = 0; i < count; ++i) {
                const CallArgKind& kind = call.arguments[i];
                if (kind.encoding != CallArgKind::OBJECT ||
                    !object->getClass()->isKindOf(kind.objectClass))
                    continue;
                arguments[i].uid = object->objectUID;
                bTaken = true;
            }
            if (bTaken)
                add(std::move(arguments), "each object " + typeName(*object) + " " +
                                              std::to_string(object->objectUID) + ", " +
                                              scalars[k].name);
        }
    }
    return cases;
}

// The cases of every call that the sender may send on the objects of each
// state: on every live object of the target's class, or on the first of each
// class. A server refuses a call that a client may not make before its body
// runs: from a client, such a call is tried once, with nulls and zeros.
std::vector<Case> allCases(Sender sender, const std::vector<size_t>& states, bool bStructuralOnly,
                           bool bEveryObject) {
    std::vector<Case> cases;
    for (size_t state : states) {
        const StateObjects& objects = StateView::of(state).objects;
        for (const CallInfo* call : callsFrom(sender)) {
            if (bStructuralOnly && !isStructural(*call)) continue;
            std::set<const RuntimeClass*> seen;
            for (JexBase* target : objects.ofClass(call->targetClass)) {
                if (!bEveryObject && !seen.insert(target->getClass()).second) continue;
                std::vector<Case> made = casesOf(sender, state, objects, *call, target,
                                                 bEveryObject || seen.size() == 1, bEveryObject);
                if (sender == Sender::CLIENT && !call->bClientMayCall) made.resize(1);
                cases.insert(cases.end(), made.begin(), made.end());
                if (sender == Sender::CLIENT && !call->bClientMayCall) break;
            }
        }
    }
    return cases;
}

// The targets of a call that the sweep takes in a state: every live object of
// the call's target class, or the first of each class.
std::vector<JexBase*> targetsOf(const StateObjects& objects, const CallInfo& call,
                                bool bEveryObject) {
    std::vector<JexBase*> targets;
    std::set<const RuntimeClass*> seen;
    for (JexBase* target : objects.ofClass(call.targetClass)) {
        if (bEveryObject || seen.insert(target->getClass()).second) targets.push_back(target);
    }
    return targets;
}

// Whether the sender's call runs its body on the receiving side: a server
// refuses a call that a client may not make first.
bool runsFrom(Sender sender, const CallInfo& call) {
    return sender == Sender::SERVER || call.bClientMayCall;
}

// The settings: the calls that take a scalar and are not structural, which
// set a value of their target (its health, a counter, a flag, a speed) that
// a later call may then act on. Each is tried on the targets the sweep takes
// with its scalars all at their first edge value (zero, false, empty) and
// then all at the next (one, true, a letter), its object arguments the first
// live object of their class.
std::vector<Case> settingCases(Sender sender, const std::vector<size_t>& states,
                               bool bEveryObject) {
    std::vector<Case> cases;
    for (size_t state : states) {
        const StateObjects& objects = StateView::of(state).objects;
        for (const CallInfo* call : callsFrom(sender)) {
            const std::vector<CallArgKind>& kinds = call->arguments;
            if (isStructural(*call) || !runsFrom(sender, *call) ||
                std::all_of(kinds.begin(), kinds.end(), [](const CallArgKind& kind) {
                    return kind.encoding == CallArgKind::OBJECT;
                }))
                continue;
            for (JexBase* target : targetsOf(objects, *call, bEveryObject)) {
                for (uint8_t edge = 0; edge < 2; ++edge) {
                    std::vector<ArgChoice> arguments(kinds.size());
                    std::string shape = "scalars";
                    for (size_t i = 0; i < kinds.size(); ++i) {
                        if (kinds[i].encoding == CallArgKind::OBJECT) {
                            const std::vector<JexBase*>& found =
                                objects.ofClass(kinds[i].objectClass);
                            if (!found.empty()) arguments[i].uid = found.front()->objectUID;
                            continue;
                        }
                        arguments[i].edge = edge;
                        shape += " " + Edges::text(kinds[i], arguments[i]);
                    }
                    cases.push_back(
                        callCase(sender, state, *call, target, std::move(arguments), shape));
                }
            }
        }
    }
    return cases;
}

// The objects that a first step names: its target and each object argument
// (what it deletes, adopts, removes or hands over), each with the objects
// related to it (its parent, owner, player record, that player's ship, their
// hit circles), each once, in that order.
std::vector<JexBase*> namedBy(const Case& first, const StateObjects& objects) {
    std::vector<JexBase*> named;
    auto add = [&](JexBase* object) {
        if (object && std::find(named.begin(), named.end(), object) == named.end())
            named.push_back(object);
    };
    std::vector<JexBase*> direct = {first.target.live};
    for (size_t i = 0; first.call && i < first.arguments.size(); ++i) {
        if (first.call->arguments[i].encoding == CallArgKind::OBJECT)
            direct.push_back(objects.find(first.arguments[i].uid));
    }
    for (JexBase* object : direct) {
        if (!object) continue;
        for (int r = 0; r < StateObjects::RELATIONS; ++r)
            add(StateObjects::related(object, StateObjects::Relation(r)));
    }
    return named;
}

// The structural calls that a server may send, by name.
const CallInfo* structuralCall(const char* name) {
    for (const CallInfo* call : callsFrom(Sender::SERVER)) {
        if (endsWith(call->name, name)) return call;
    }
    return nullptr;
}

// The followers of a first step that relate to it. For a call: the cases on
// each object it names (namedBy: its target, its object arguments and their
// relations), and each call that takes such an object as an argument, on the
// targets the sweep takes, with that object in each argument that takes it,
// the other objects the first live object of their class and the scalars at
// zero. The calls whose argument expects the object's own kind come before
// those that take any object: they act on what the object is. For a
// creation: the calls on the new object (its class's own calls first), and
// the structural calls that name it or one of its new parts (on the
// session's parts, the source's parent, the new objects). The kinds are
// taken in turn (a case on the target, one naming the target, one on its
// parent, one naming its parent, ...), so that each comes up early.
class RelatedFollowers {
public:
    RelatedFollowers(const std::vector<Case>& cases, bool bEveryObject)
        : _bEveryObject(bEveryObject) {
        for (const Case& one : cases) {
            if (one.call && !one.creation) _casesOn[one.target.live].push_back(&one);
        }
    }

    std::vector<Case> of(const Case& first) const {
        std::vector<std::vector<Case>> kinds;
        if (first.creation) {
            kinds = ofCreation(first);
        } else {
            const StateObjects& objects = StateView::of(first.state).objects;
            for (JexBase* object : namedBy(first, objects)) {
                kinds.push_back(on(first, object));
                kinds.push_back(naming(first, *object));
            }
        }
        std::vector<Case> followers;
        for (size_t at = 0;; ++at) {
            bool bAny = false;
            for (const std::vector<Case>& kind : kinds) {
                if (at >= kind.size()) continue;
                followers.push_back(kind[at]);
                bAny = true;
            }
            if (!bAny) return followers;
        }
    }

private:
    // The cases on a live object: the sweep's own, or, for an object the
    // sweep takes no call on, every call on it with the shapes of casesOf.
    std::vector<Case> on(const Case& first, JexBase* object) const {
        std::vector<Case> cases;
        auto found = _casesOn.find(object);
        if (found != _casesOn.end()) {
            for (const Case* one : found->second) cases.push_back(*one);
            return cases;
        }
        const StateObjects& objects = StateView::of(first.state).objects;
        for (const CallInfo* call : callsFrom(first.sender)) {
            if (!runsFrom(first.sender, *call) || !object->getClass()->isKindOf(call->targetClass))
                continue;
            std::vector<Case> made =
                casesOf(first.sender, first.state, objects, *call, object, false, false);
            cases.insert(cases.end(), made.begin(), made.end());
        }
        return cases;
    }

    std::vector<Case> naming(const Case& first, JexBase& object) const {
        const StateObjects& objects = StateView::of(first.state).objects;
        const std::string shape = "naming " + typeName(object) + " " +
                                  std::to_string(object.objectUID) + " of the first step";
        std::vector<const CallInfo*> calls;
        for (const CallInfo* call : callsFrom(first.sender)) {
            if (runsFrom(first.sender, *call) && expectation(*call, *object.getClass()) >= 0)
                calls.push_back(call);
        }
        std::stable_sort(calls.begin(), calls.end(), [&](const CallInfo* a, const CallInfo* b) {
            return expectation(*a, *object.getClass()) > expectation(*b, *object.getClass());
        });
        std::vector<Case> cases;
        for (const CallInfo* call : calls) {
            std::vector<ArgChoice> arguments =
                withObject(*call, object.objectUID, *object.getClass(), objects, {});
            for (JexBase* target : targetsOf(objects, *call, _bEveryObject))
                cases.push_back(
                    callCase(first.sender, first.state, *call, target, arguments, shape));
        }
        return cases;
    }

    // The followers of a creation, in three kinds: the calls on the new
    // object, the structural calls naming it, and those naming its parts.
    std::vector<std::vector<Case>> ofCreation(const Case& first) const {
        const StateObjects& objects = StateView::of(first.state).objects;
        std::vector<std::vector<Case>> kinds(3);
        const NewObject& object = first.made.front();
        const Named target{object.uid, object.objectClass, nullptr};
        // The class's own calls first, then those of its bases, nearest
        // first.
        std::vector<const CallInfo*> calls;
        for (const CallInfo* call : callsFrom(first.sender)) {
            if (object.objectClass->isKindOf(call->targetClass)) calls.push_back(call);
        }
        std::stable_sort(calls.begin(), calls.end(), [](const CallInfo* a, const CallInfo* b) {
            return depth(a->targetClass) > depth(b->targetClass);
        });
        for (const CallInfo* call : calls) {
            kinds[0].push_back(newCase(first, *call, target, zeros(*call, objects), "zeros"));
            std::vector<ArgChoice> named = withMade(*call, first.made, objects);
            if (!named.empty())
                kinds[0].push_back(newCase(first, *call, target, named, "naming the new objects"));
        }
        for (size_t m = 0; m < first.made.size(); ++m) {
            std::vector<Case>& kind = kinds[m == 0 ? 1 : 2];
            for (Case& one : structuralNaming(first, first.made[m], objects))
                kind.push_back(std::move(one));
        }
        return kinds;
    }

    // The structural calls on a new object, and those that take it as an
    // argument, on the session's parts, the source's parent and the other
    // new objects.
    std::vector<Case> structuralNaming(const Case& first, const NewObject& object,
                                       const StateObjects& objects) const {
        std::vector<Named> targets;
        if (first.creation->source) {
            auto* parent = dynamic_cast<JexBase*>(first.creation->source->_parent);
            if (parent && parent->isValidUID())
                targets.push_back({parent->objectUID, parent->getClass(), parent});
        }
        for (JexBase* part : objects.sessionParts())
            targets.push_back({part->objectUID, part->getClass(), part});
        for (const NewObject& made : first.made)
            targets.push_back({made.uid, made.objectClass, nullptr});
        const std::string shape = "naming new " + std::string(object.objectClass->name.c_str()) +
                                  " " + std::to_string(object.uid);
        std::vector<Case> cases;
        for (const CallInfo* call : callsFrom(first.sender)) {
            if (!isStructural(*call)) continue;
            if (object.objectClass->isKindOf(call->targetClass)) {
                cases.push_back(newCase(first, *call, {object.uid, object.objectClass, nullptr},
                                        zeros(*call, objects), "zeros"));
            }
            if (expectation(*call, *object.objectClass) < 0) continue;
            const std::vector<ArgChoice> arguments =
                withObject(*call, object.uid, *object.objectClass, objects, first.made);
            for (const Named& target : targets) {
                if (target.uid != object.uid && target.objectClass->isKindOf(call->targetClass))
                    cases.push_back(newCase(first, *call, target, arguments, shape));
            }
        }
        return cases;
    }

    static Case newCase(const Case& first, const CallInfo& call, const Named& target,
                        std::vector<ArgChoice> arguments, std::string shape) {
        Case made;
        made.sender = first.sender;
        made.state = first.state;
        made.call = &call;
        made.target = target;
        made.arguments = std::move(arguments);
        made.shape = std::move(shape);
        return made;
    }

    // The scalars at zero, each object argument the first live object of its
    // class.
    static std::vector<ArgChoice> zeros(const CallInfo& call, const StateObjects& objects) {
        std::vector<ArgChoice> arguments(call.arguments.size());
        for (size_t i = 0; i < call.arguments.size(); ++i) {
            if (call.arguments[i].encoding != CallArgKind::OBJECT) continue;
            const std::vector<JexBase*>& found = objects.ofClass(call.arguments[i].objectClass);
            if (!found.empty()) arguments[i].uid = found.front()->objectUID;
        }
        return arguments;
    }

    // As zeros, with the object in each argument that takes it; the other
    // object arguments a new object that they take, if any.
    static std::vector<ArgChoice> withObject(const CallInfo& call, int32_t uid,
                                             const RuntimeClass& objectClass,
                                             const StateObjects& objects,
                                             const std::vector<NewObject>& made) {
        std::vector<ArgChoice> arguments = zeros(call, objects);
        for (size_t i = 0; i < call.arguments.size(); ++i) {
            if (takes(call.arguments[i], objectClass)) {
                arguments[i].uid = uid;
                continue;
            }
            for (const NewObject& other : made) {
                if (other.uid != uid && takes(call.arguments[i], *other.objectClass)) {
                    arguments[i].uid = other.uid;
                    break;
                }
            }
        }
        return arguments;
    }

    // As zeros, each object argument the first new object it takes; empty
    // when none takes one.
    static std::vector<ArgChoice> withMade(const CallInfo& call, const std::vector<NewObject>& made,
                                           const StateObjects& objects) {
        std::vector<ArgChoice> arguments = zeros(call, objects);
        bool bAny = false;
        for (size_t i = 0; i < call.arguments.size(); ++i) {
            for (const NewObject& object : made) {
                if (!takes(call.arguments[i], *object.objectClass)) continue;
                arguments[i].uid = object.uid;
                bAny = true;
                break;
            }
        }
        if (!bAny) arguments.clear();
        return arguments;
    }

    static int depth(const RuntimeClass* runtimeClass) {
        int depth = 0;
        for (const RuntimeClass* base = runtimeClass; base; base = base->parent) ++depth;
        return depth;
    }

    // How closely the call's arguments expect the class: the depth of the
    // nearest class of an argument that takes it, -1 for none.
    static int expectation(const CallInfo& call, const RuntimeClass& objectClass) {
        int nearest = -1;
        for (const CallArgKind& kind : call.arguments) {
            if (takes(kind, objectClass)) nearest = std::max(nearest, depth(kind.objectClass));
        }
        return nearest;
    }

    bool _bEveryObject;
    std::map<const JexBase*, std::vector<const Case*>> _casesOn;
};

// The creation followed by each structural call on what it made (see
// creationCases).
void structuralFirsts(const Case& creation, const StateObjects& objects, std::vector<Case>& cases) {
    static const CallInfo* const add = structuralCall("NetAddChildCall");
    static const CallInfo* const release = structuralCall("NetReleaseChildrenCall");
    static const CallInfo* const remove = structuralCall("RootDeleteObjectCall");
    JexBase* root = objects.find(1);
    if (!root) return;
    auto with = [&](const CallInfo* call, Named target, std::vector<ArgChoice> arguments,
                    std::string shape) {
        if (!call || !target.objectClass->isKindOf(call->targetClass)) return;
        Case made = creation;
        made.call = call;
        made.target = target;
        made.arguments = std::move(arguments);
        made.shape = std::move(shape);
        cases.push_back(std::move(made));
    };
    const Named rootNamed{1, root->getClass(), root};
    JexBase* place = root;
    if (JexBase* source = creation.creation->source) {
        auto* parent = dynamic_cast<JexBase*>(source->_parent);
        if (parent && parent->isValidUID()) place = parent;
    }
    for (size_t m = 0; m < creation.made.size(); ++m) {
        const NewObject& object = creation.made[m];
        const Named named{object.uid, object.objectClass, nullptr};
        const std::string name = "new " + std::string(object.objectClass->name.c_str()) + " " +
                                 std::to_string(object.uid);
        if (m == 0)
            with(add, {place->objectUID, place->getClass(), place}, {ArgChoice{object.uid}},
                 name + " under its place");
        with(release, named, {}, name + " with its children released");
        with(remove, rootNamed, {ArgChoice{object.uid}}, name + " deleted");
    }
}

// The creations: each registered class of the tree, by name and by class, in
// the first state that holds an object of exactly that class (or the first
// state), with a copy of that object's state, and again with a copy that
// names new parts where the state names other objects; a class that no
// state holds is spawned alone (a class without a factory shows the
// refusal). With bStructural, each creation also comes followed by a
// structural call on what it made, as first steps of pairs: the new object
// added under the source's parent (or the root), released with its
// children or deleted; a new part deleted or released with its children.
std::vector<Case> creationCases(const std::vector<size_t>& states, bool bStructural) {
    std::vector<Case> cases;
    for (RuntimeClass* objectClass : treeClasses()) {
        size_t state = states.front();
        JexBase* source = nullptr;
        for (size_t s : states) {
            source = StateView::of(s).objects.firstOfExactly(objectClass);
            if (source) {
                state = s;
                break;
            }
        }
        const StateView& view = StateView::of(state);
        THEROLE = &view.client();
        const bool bParts = source && !referencesOf(*source).empty();
        for (bool bByName : {true, false}) {
            for (bool bNewParts : {false, true}) {
                if (bNewParts && !bParts) continue;
                Case made;
                made.sender = Sender::SERVER;
                made.state = state;
                made.creation = SpawnRecipe{objectClass, bByName, source, bNewParts};
                BuiltMessage scratch(kBuiltMessageCapacity);
                MessageWriter writer(scratch);
                NewUIDs uids(view.objects);
                made.made = writeCreation(writer, *made.creation, uids);
                cases.push_back(made);
                if (bStructural) structuralFirsts(made, view.objects, cases);
            }
        }
        THEROLE = nullptr;
    }
    return cases;
}

// The chains and floods of the first state's join: a chain under the root
// and one under the session's deepest part, each down to the depth bound,
// one level past it and far past it; floods of plain objects and of the
// heaviest object there is, a pause menu with its widgets, by name and by
// class, as many as pass the bound on engine objects (or as the join's
// message holds).
std::vector<Case> boundCases(size_t state) {
    const StateObjects& objects = StateView::of(state).objects;
    std::vector<Case> cases;
    auto add = [&](std::vector<Flood> floods, std::vector<Chain> chains, const std::string& what) {
        Case made;
        made.state = state;
        made.joinFloods = std::move(floods);
        made.joinChains = std::move(chains);
        made.joinText = "the join with " + what + ", then the greeting";
        cases.push_back(std::move(made));
    };
    JexBase* deepest = objects.find(1);
    for (JexBase* part : objects.sessionParts()) {
        if (part->ownerDepth() > deepest->ownerDepth()) deepest = part;
    }
    for (JexBase* parent : {objects.find(1), deepest}) {
        for (uint8_t pick : {1, 2, 4}) {
            const Chain chain{parent, chainLength(parent->ownerDepth(), pick)};
            add({}, {chain}, chain.describe());
        }
    }
    for (RuntimeClass* objectClass : {&JexBase::classInfo, &OverlayPauseMenu::classInfo}) {
        for (bool bByName : {true, false}) {
            const Flood flood{objectClass, 1 << kMostFloodShift, bByName, nullptr};
            add({flood}, {}, flood.describe());
        }
    }
    return cases;
}

// The changed joins: in the first state that holds an object of a class, each
// value of that object's spawn and state copy at each edge value of its
// encoding; a number also at the value of the join's next object UID (in the
// root's state) and of its highest UID (the last spawn's), so that a UID and
// the counter meet. A change to the value the join holds already is no
// change, and is left out.
std::vector<Case> joinCases(const std::vector<size_t>& states) {
    std::vector<Case> cases;
    std::set<const RuntimeClass*> seen;
    for (size_t state : states) {
        const std::vector<JoinValue>& values = JoinView::of(state).values();
        const NetRole& client = StateView::of(state).client();
        std::set<int32_t> swept;
        std::vector<size_t> numbers;
        for (size_t i = 0; i < values.size(); ++i) {
            const JoinValue& value = values[i];
            if (value.bSpawn && value.place == 0 && seen.insert(value.objectClass).second)
                swept.insert(value.uid);
            const bool bCounter = !value.bSpawn && value.uid == 1 &&
                                  value.encoding == PacketValueWatcher::UINT &&
                                  value.bits == static_cast<uint32_t>(client.nextObjectUID);
            const bool bHighest = value.bSpawn && value.encoding == PacketValueWatcher::UINT &&
                                  value.uid == StateView::of(state).objects.highestUID();
            if (bCounter || bHighest) numbers.push_back(i);
        }
        auto add = [&](size_t index, const JoinReplacement& with, const std::string& what) {
            Case made;
            made.state = state;
            made.joinEdit = ValueEdit{index, with};
            made.joinText =
                "the join with " + values[index].describe() + " " + what + ", then the greeting";
            cases.push_back(std::move(made));
        };
        for (size_t i = 0; i < values.size(); ++i) {
            const JoinValue& value = values[i];
            if (!swept.count(value.uid)) continue;
            for (int edge = 0; edge < JoinEdges::count(value); ++edge) {
                if (JoinEdges::isItself(value, edge)) continue;
                JoinReplacement with;
                with.edge = edge;
                add(i, with, "at " + JoinEdges::text(value, edge));
            }
            if (!value.isNumber()) continue;
            for (size_t other : numbers) {
                if (values[other].bits == value.bits) continue;
                JoinReplacement with;
                with.kind = JoinReplacement::VALUE_OF;
                with.other = other;
                add(i, with, "at the value of " + values[other].describe());
            }
        }
    }
    const std::vector<Case> bounds = boundCases(states.front());
    cases.insert(cases.end(), bounds.begin(), bounds.end());
    return cases;
}

// The messages of a changed join: the join, then the greeting.
std::vector<std::unique_ptr<BuiltMessage>> joinMessages(const Case& join) {
    std::vector<std::unique_ptr<BuiltMessage>> messages;
    messages.push_back(std::make_unique<BuiltMessage>(Node::MAX_MESSAGE_BYTES));
    JoinChanges changes{{}, join.joinFloods, join.joinChains};
    if (join.joinEdit) changes.edits.push_back(*join.joinEdit);
    JoinView::of(join.state).write(changes, *messages.back());
    messages.push_back(greetingOf(StateView::of(join.state)));
    return messages;
}

// The message of the cases in order, all on the same state; a creation is
// written as the client that holds its source.
std::unique_ptr<BuiltMessage> messageOf(const std::vector<Case>& cases) {
    auto message = std::make_unique<BuiltMessage>(kBuiltMessageCapacity);
    MessageWriter writer(*message);
    for (const Case& one : cases) {
        if (one.creation) {
            const StateView& view = StateView::of(one.state);
            THEROLE = &view.client();
            NewUIDs uids(view.objects);
            writeCreation(writer, *one.creation, uids);
            THEROLE = nullptr;
        }
        if (one.call) writer.call(*one.call, one.target.uid, one.arguments);
    }
    return message;
}

// What a message's worker left in its output: the sanitizer's or the
// engine's first report, and for undefined behaviour the caller in the
// project's sources. The key that tells faults apart leaves out numbers and
// addresses, and the caller's line, so that one fault reads the same from
// every message that makes it.
struct Fault {
    std::string key;
    std::string report;
};

Fault faultOf(const std::string& output, int status) {
    static const std::regex kSanitizer(
        "SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer): ([^\n]*)");
    static const std::regex kUndefined("([^ \n]*:[0-9]+:[0-9]+): runtime error: ([^\n]*)");
    // The engine's fatal error: its text, then where it was raised.
    static const std::regex kFatal("\\*\\*\\* ERROR \\*\\*\\* ([^\n]*)((\n [^\n]*)*)");
    static const std::regex kLeft("[^\n]*left [0-9]+ engine objects[^\n]*");
    // The first frame below the failing one in the project's own sources.
    static const std::regex kCaller(
        "\n *#[1-9][0-9]* 0x[0-9a-f]+ in (([^\n]*) /[^\n]*/project_[^\n]*)");
    static const std::regex kNumber("0x[0-9a-f]+|[-+]?[0-9][0-9.e+]*");
    std::smatch match;
    Fault fault;
    if (output.find("LeakSanitizer: detected memory leaks") != std::string::npos &&
        std::regex_search(output, match, kSanitizer)) {
        // A leak is told apart by where its memory was allocated.
        fault.report = "LeakSanitizer: " + match[2].str();
        fault.key = "leak";
        std::smatch caller;
        if (std::regex_search(output, caller, kCaller)) {
            fault.report += "\n    allocated in " + caller[1].str();
            fault.key += " in " + caller[2].str();
        }
    } else if (std::regex_search(output, match, kUndefined)) {
        fault.report = match[1].str() + ": runtime error: " + match[2].str();
        fault.key = match[1].str() + ": " + std::regex_replace(match[2].str(), kNumber, "N");
        std::smatch caller;
        if (std::regex_search(output, caller, kCaller)) {
            fault.report += "\n    called from " + caller[1].str();
            fault.key += " in " + caller[2].str();
        }
    } else if (std::regex_search(output, match, kSanitizer)) {
        fault.report = match[1].str() + ": " + match[2].str();
        fault.key = std::regex_replace(fault.report, kNumber, "N");
    } else if (std::regex_search(output, match, kFatal)) {
        fault.report = match[1].str() + match[2].str();
        fault.key = std::regex_replace(match[1].str(), kNumber, "N") + match[2].str();
    } else if (std::regex_search(output, match, kLeft)) {
        fault.report = match[0];
        fault.key = std::regex_replace(fault.report, kNumber, "N");
    } else if (WIFSIGNALED(status)) {
        fault.report = fault.key = "stopped by signal " + std::to_string(WTERMSIG(status));
    } else {
        fault.report = fault.key = "exit status " + std::to_string(WEXITSTATUS(status));
    }
    return fault;
}

// The messages that a sweep runs: message i is made of these cases, or none
// past the end.
using Messages = std::function<std::vector<Case>(size_t)>;

// Runs the messages in worker processes forked from the sweep, jobs of them
// at once, each on a client that joins its state afresh, as a fuzz target
// runs its inputs. The messages go to the workers in blocks: worker w takes
// blocks w, w + jobs, ... one after another (a block of pairs shares its
// first step, whose followers are found once). A worker notes which message
// it runs; when a fault stops it, the message is recorded with the fault,
// and a new worker goes on after it. A message that leaves memory allocated
// is checked for leaks at once (as libFuzzer does), so that a leak is
// blamed on the message that made it.
class Runner {
public:
    Runner(int jobs, size_t block, std::string save)
        : _jobs(jobs), _block(block), _save(std::move(save)), _scratch(fuzzscratch::folder()) {}

    // Runs the messages until one is empty or the time is up (seconds, 0
    // for no limit); returns how many ran.
    size_t run(const Messages& messages, long seconds) {
        _messages = &messages;
        _deadline = seconds > 0 ? _start + std::chrono::seconds(seconds)
                                : std::chrono::steady_clock::time_point::max();
        std::map<pid_t, int> workers;
        for (int w = 0; w < _jobs; ++w) workers[startWorker(w, indexOf(w, 0))] = w;
        size_t ran = 0;
        while (!workers.empty()) {
            int status = 0;
            const pid_t child = wait(&status);
            if (child < 0) break;
            auto worker = workers.find(child);
            if (worker == workers.end()) continue;
            const int w = worker->second;
            workers.erase(worker);
            const Progress at = progressOf(w);
            ran += at.count;
            _highest = std::max(_highest, at.index);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
            record(messages(at.index), outputOf(w), status);
            workers[startWorker(w, nextOf(w, at.index))] = w;
        }
        return ran;
    }

    // The highest message index that a worker reached.
    size_t highest() const { return _highest; }

    // Prints each distinct fault and how many messages made it; returns how
    // many there are.
    int finish(size_t ran) {
        for (const auto& entry : _faults) {
            const Found& found = entry.second;
            std::printf("FAULT: %s\n  first made by: %s\n  messages that made it: %d\n",
                        found.report.c_str(), found.first.c_str(), found.count);
        }
        std::printf("%zu messages ran in %.0f s, %zu distinct faults\n", ran, seconds(),
                    _faults.size());
        return static_cast<int>(_faults.size());
    }

private:
    static constexpr int kMessageSeconds = 30;
    // The exit status of a worker whose message leaked.
    static constexpr int kLeaked = 23;

    struct Progress {
        uint64_t index;
        uint64_t count;
    };

    // The index of worker w's n-th message.
    size_t indexOf(int w, size_t n) const {
        return ((n / _block) * static_cast<size_t>(_jobs) + static_cast<size_t>(w)) * _block +
               n % _block;
    }

    // The index of the message that worker w runs after the one of index i.
    size_t nextOf(int w, size_t i) const {
        const size_t n =
            ((i / _block - static_cast<size_t>(w)) / static_cast<size_t>(_jobs)) * _block +
            i % _block;
        return indexOf(w, n + 1);
    }

    struct Found {
        std::string report;
        std::string first;
        int count;
    };

    std::string path(int w, const char* what) const {
        return _scratch + "/" + what + std::to_string(w);
    }

    // The worker notes the message it starts in its progress file, and
    // empties its output file, so that a fault's output is the message's own.
    pid_t startWorker(int w, size_t first) {
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            std::abort();
        }
        if (child > 0) return child;
        const int progress = open(path(w, "progress").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int output = open(path(w, "output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        __sanitizer_install_malloc_and_free_hooks(countMalloc, countFree);
        Progress note{first, 0};
        for (;; note.index = nextOf(w, note.index)) {
            const std::vector<Case> cases = (*_messages)(note.index);
            if (cases.empty() || std::chrono::steady_clock::now() >= _deadline) break;
            ++note.count;
            if (pwrite(progress, &note, sizeof note, 0) != sizeof note) _exit(3);
            if (ftruncate(STDERR_FILENO, 0) != 0 || lseek(STDERR_FILENO, 0, SEEK_SET) != 0)
                _exit(3);
            alarm(kMessageSeconds);
            mallocs = frees = 0;
            runMessage(cases);
            if (mallocs > frees && __lsan_do_recoverable_leak_check()) _exit(kLeaked);
        }
        // What the worker still holds is the states' and the run's own: its
        // messages were checked one by one.
        _exit(0);
    }

    // Allocations and releases while a message runs.
    static inline size_t mallocs = 0;
    static inline size_t frees = 0;
    static void countMalloc(const volatile void*, size_t) { ++mallocs; }
    static void countFree(const volatile void*) { ++frees; }

    static void runMessage(const std::vector<Case>& cases) {
        if (cases.front().isJoin()) return runJoin(cases.front());
        std::unique_ptr<Packet> message = messageOf(cases);
        message->rewindToRead();
        LoadedGame& game = LoadedGame::instance();
        const BasicLink* newest = game.newestObject();
        const ServerState& state = serverStates()[cases.front().state];
        if (cases.front().sender == Sender::CLIENT)
            playServerMessage(state, *message, kServerFramesAfter, kServerMostFramesAfter);
        else
            playMessages(joinState(state), {message.get()}, kClientFramesAfter);
        game.checkObjectsLeft(newest);
    }

    static void runJoin(const Case& join) {
        std::vector<std::unique_ptr<BuiltMessage>> messages = joinMessages(join);
        std::vector<Packet*> played;
        for (auto& message : messages) {
            message->rewindToRead();
            played.push_back(message.get());
        }
        LoadedGame& game = LoadedGame::instance();
        const BasicLink* newest = game.newestObject();
        playJoin(serverStates()[join.state], played, kClientFramesAfter);
        game.checkObjectsLeft(newest);
    }

    Progress progressOf(int w) const {
        Progress note{0, 0};
        std::ifstream file(path(w, "progress"), std::ios::binary);
        file.read(reinterpret_cast<char*>(&note), sizeof note);
        return note;
    }

    std::string outputOf(int w) const {
        std::ifstream file(path(w, "output"));
        return std::string((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    }

    void record(const std::vector<Case>& cases, const std::string& output, int status) {
        if (cases.empty()) return;
        const Fault fault = faultOf(output, status);
        std::string what = "state " + std::to_string(cases.front().state) + ": ";
        for (size_t i = 0; i < cases.size(); ++i)
            what += (i ? ", then " : "") + cases[i].describe();
        auto [entry, bNew] = _faults.try_emplace(fault.key, Found{fault.report, what, 0});
        ++entry->second.count;
        if (!bNew) return;
        std::printf("FAULT: %s\n  made by: %s\n  after %.0f s\n", fault.report.c_str(),
                    what.c_str(), seconds());
        std::fflush(stdout);
        if (_save.empty()) return;
        const std::string file = _save + "/fault-" + std::to_string(_faults.size()) + ".bin";
        setenv("ZRK_FUZZ_WRITE", file.c_str(), 1);
        if (cases.front().isJoin()) {
            std::vector<std::unique_ptr<BuiltMessage>> messages = joinMessages(cases.front());
            writePlainMessages(cases.front().state, {messages[0].get(), messages[1].get()});
            return;
        }
        std::unique_ptr<Packet> message = messageOf(cases);
        writePlainInput(cases.front().state, *message);
    }

    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

    const std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point _deadline;
    int _jobs;
    size_t _block;
    size_t _highest = 0;
    std::string _save;
    std::string _scratch;
    const Messages* _messages = nullptr;
    std::map<std::string, Found> _faults;
};

std::vector<size_t> parseStates(const std::string& list) {
    std::vector<size_t> states;
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ','))
        states.push_back(std::stoul(item) % gameStates().size());
    return states;
}

}  // namespace

int main(int argc, char** argv) {
    bool bPairs = false;
    bool bEveryObject = false;
    Sender sender = Sender::SERVER;
    bool bList = false;
    int jobs = 1;
    long seconds = 0;
    size_t from = 0;
    std::string save;
    std::vector<size_t> states;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--pairs")
            bPairs = true;
        else if (option == "--client")
            sender = Sender::CLIENT;
        else if (option == "--every-object")
            bEveryObject = true;
        else if (option == "--list")
            bList = true;
        else if (option == "--jobs")
            jobs = std::max(1, std::atoi(value)), ++i;
        else if (option == "--seconds")
            seconds = std::atol(value), ++i;
        else if (option == "--from")
            from = std::stoul(value), ++i;
        else if (option == "--save")
            save = value, ++i;
        else if (option == "--states")
            states = parseStates(value), ++i;
        else {
            std::fprintf(stderr,
                         "usage: %s [--list] [--client] [--pairs] [--every-object] [--states LIST] "
                         "[--jobs N] "
                         "[--seconds S] "
                         "[--from K] [--save FOLDER]\n",
                         argv[0]);
            return 2;
        }
    }
    if (states.empty()) {
        for (size_t i = 0; i < gameStates().size(); ++i) states.push_back(i);
    }
    LoadedGame::instance();
    std::vector<Case> cases = allCases(sender, states, false, bEveryObject);
    if (!bPairs) {
        if (sender == Sender::SERVER) {
            const std::vector<Case> creations = creationCases(states, false);
            cases.insert(cases.end(), creations.begin(), creations.end());
            const std::vector<Case> joins = joinCases(states);
            cases.insert(cases.end(), joins.begin(), joins.end());
        }
        std::printf("%zu cases in %zu states\n", cases.size(), states.size());
        if (bList) {
            for (const Case& one : cases)
                std::printf("%zu: %s\n", one.state, one.describe().c_str());
            return 0;
        }
        Runner runner(jobs, 1, save);
        const size_t ran = runner.run(
            [&](size_t i) {
                return i < cases.size() ? std::vector<Case>{cases[i]} : std::vector<Case>{};
            },
            seconds);
        return runner.finish(ran) == 0 ? 0 : 1;
    }
    std::vector<Case> firsts;
    if (sender == Sender::SERVER) firsts = creationCases(states, true);
    const size_t creations = firsts.size();
    const std::vector<Case> structural = allCases(sender, states, true, bEveryObject);
    firsts.insert(firsts.end(), structural.begin(), structural.end());
    const std::vector<Case> settings = settingCases(sender, states, bEveryObject);
    firsts.insert(firsts.end(), settings.begin(), settings.end());
    // Per state, its cases in a fixed shuffled order.
    std::vector<const Case*> order;
    for (const Case& one : cases) order.push_back(&one);
    std::shuffle(order.begin(), order.end(), std::mt19937(kRandomSeed));
    std::map<size_t, std::vector<const Case*>> followers;
    size_t most = 0;
    for (const Case* one : order) {
        followers[one->state].push_back(one);
        most = std::max(most, followers[one->state].size());
    }
    std::printf(
        "%zu first steps (%zu creations, %zu structural, %zu settings), %zu cases to follow "
        "them\n",
        firsts.size(), creations, structural.size(), settings.size(), cases.size());
    if (firsts.empty()) return 0;
    // A first step's related followers, then the others. Each worker takes
    // the pairs in blocks of one first step: its related followers are found
    // once a block.
    const RelatedFollowers related(cases, bEveryObject);
    size_t cachedFirst = SIZE_MAX;
    std::vector<Case> mine;
    Runner runner(jobs, kPairBlock, save);
    const size_t ran = runner.run(
        [&](size_t k) {
            k += from;
            const size_t block = k / kPairBlock;
            const size_t i = block % firsts.size();
            size_t round = block / firsts.size() * kPairBlock + k % kPairBlock;
            if (round >= 2 * most) return std::vector<Case>{};
            if (i != cachedFirst) {
                mine = related.of(firsts[i]);
                cachedFirst = i;
            }
            if (round < mine.size()) return std::vector<Case>{firsts[i], mine[round]};
            round -= mine.size();
            const std::vector<const Case*>& next = followers[firsts[i].state];
            return std::vector<Case>{firsts[i], *next[(round + i) % next.size()]};
        },
        seconds);
    const int faults = runner.finish(ran);
    const size_t next = from + runner.highest() + 1;
    std::printf("stopped near pair %zu (--from %zu goes on)\n", next, next);
    return faults == 0 ? 0 : 1;
}

#include "core/JexBase.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/ErrorManager.h"
#include "core/FieldTable.h"
#include "core/HeldCost.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "core/ObjectRef.h"
#include "core/Packet.h"
#include "core/PropertyContainer.h"
#include "core/RemoteCall.h"
#include "core/RootObject.h"
#include "gfx/Context.h"
#include "input/PointerEvent.h"
#include "input/PointerEventManager.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/PeerBounds.h"

JEX_REGISTER_CLASS_BY_NAME(JexBase, "JexBase", BasicLink, Creation::SENT);

// The replicated operations of every engine object; each body runs on every peer.
JEX_DECLARE_REMOTE_CALL(NetStateGotoCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &JexBase::local_stateGoto, CallArg::Int, CallArg::HalfDouble);
JEX_REGISTER_REMOTE_CALL(NetStateGotoCall, 0x7b13321bu);
JEX_DECLARE_REMOTE_CALL(NetSetStateCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &JexBase::local_setState,
                        CallArg::Int);
JEX_REGISTER_REMOTE_CALL(NetSetStateCall, 0x21ae2a05u);
JEX_DECLARE_REMOTE_CALL(NetPostReplicateCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &JexBase::netPostReplicate);
JEX_REGISTER_REMOTE_CALL(NetPostReplicateCall, 0x67719ab0u);
JEX_DECLARE_REMOTE_CALL(NetPostCreateCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &JexBase::netPostCreate);
JEX_REGISTER_REMOTE_CALL(NetPostCreateCall, 0x9a4605a1u);
JEX_DECLARE_REMOTE_CALL(NetAddChildCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &JexBase::addChild,
                        CallArg::Object<JexBase>);
JEX_REGISTER_REMOTE_CALL(NetAddChildCall, 0x02468b57u);
JEX_DECLARE_REMOTE_CALL(NetRemoveChildCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &JexBase::removeChild,
                        CallArg::Object<JexBase>);
JEX_REGISTER_REMOTE_CALL(NetRemoveChildCall, 0x98af025cu);
JEX_DECLARE_REMOTE_CALL(NetReleaseChildrenCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &JexBase::releaseChildren);
JEX_REGISTER_REMOTE_CALL(NetReleaseChildrenCall, 0xae3f6255u);

namespace {

// Follows an object's properties in packets with flag 4, so that a reader
// that disagrees with the writer about a class's properties notices at once.
constexpr uint32_t kObjectMarker = 0xFEFDFCFBu;
// A client's countdown for a delayed state change: long enough never to end.
constexpr double kClientStateDelay = 999999.0;

// Engines built for headless tests may have no pointer-event manager.
const PointerEventManager* pointerEventManager() {
    return JEX ? JEX->_pointerEventManager.get() : nullptr;
}

static_assert(LevelCounts::MOST_LEVELS_COUNTED > PeerBounds::MOST_TREE_DEPTH,
              "a tree's height is known as far as the depth bound reaches");
// Every frame walks the engine objects, so their size is the frame's: the
// fields are ordered so that the account of each object takes room it had.
static_assert(sizeof(JexBase) == 248, "an engine object is no larger for its account");

// What stands before each engine object made with new: the account that it
// is charged to, or null, and its bytes; as long as the strictest alignment,
// so that the object stays as aligned as the allocation.
struct alignas(std::max_align_t) Charge {
    HeldCost* account;
    std::size_t bytes;
};

const char* tooDeep() {
    static const std::string text = "placing an object more than " +
                                    std::to_string(PeerBounds::MOST_TREE_DEPTH) + " levels deep";
    return text.c_str();
}

// The objects whose destruction has begun and not ended, innermost last: a
// destruction runs inside the one that released it, so they nest. Only these
// can be dying while they are linked below another object (what a release
// queue holds is taken out first), so JexBase::holdsDyingObjects looks among
// them rather than through a whole subtree. The list outlives every object,
// those that static storage keeps among them.
std::vector<const JexBase*>& objectsInDestruction() {
    static auto* objects = new std::vector<const JexBase*>;
    return *objects;
}

// Marks an object as being destroyed for as long as the mark lives; an object
// that is marked already (its destruction began in destroy) is not marked
// again.
class DestructionMark {
public:
    explicit DestructionMark(const JexBase& object) {
        std::vector<const JexBase*>& marked = objectsInDestruction();
        if (!marked.empty() && marked.back() == &object) return;
        marked.push_back(&object);
        _bMarked = true;
    }
    ~DestructionMark() {
        if (_bMarked) objectsInDestruction().pop_back();
    }
    DestructionMark(const DestructionMark&) = delete;
    DestructionMark& operator=(const DestructionMark&) = delete;

private:
    bool _bMarked = false;
};

}  // namespace

JexBase::JexBase() {
    JEX_ASSERT_TEXT(JEX != nullptr, "Engine objects need the engine object.");
    JEX->_allObjects.addLast(&_allObjectsNode);
    ++_liveObjects;
    if (const NetRole* role = JexNetwork::currentRole()) {
        _heldBy = role->heldCost();
        _heldBy->chargeObject();
    }
}

// The references are cleared here rather than by their list's own
// destructor, in the same place of the order, while the object is still
// marked as being destroyed.
JexBase::~JexBase() {
    _dying = true;
    DestructionMark destroying(*this);
    if (objectUID > 0 && JexNetwork::currentRole()) {
        JEX_ERROR(formatString(
            "Deletion of registered object %d is not allowed (use NETDELETE instead).", objectUID));
    }
    // Everything below a dying object goes with it (see release); a child
    // that is dying already is on its own way out.
    while (BasicLink* child = _lastChild) {
        child->release();
        if (_lastChild == child) unlinkChild(child);
    }
    if (_allObjectsNode._parent) _allObjectsNode._parent->unlinkChild(&_allObjectsNode);
    _referrers.clear();
    --_liveObjects;
    if (_heldBy) _heldBy->refundObject();
}

void* JexBase::operator new(std::size_t bytes) {
    const NetRole* role = JexNetwork::currentRole();
    HeldCost* account = role ? role->heldCost() : nullptr;
    auto* charge = static_cast<Charge*>(::operator new(sizeof(Charge) + bytes));
    charge->account = account;
    charge->bytes = bytes;
    if (account) account->chargeBytes(bytes);
    return charge + 1;
}

void JexBase::operator delete(void* object) {
    if (!object) return;
    Charge* charge = static_cast<Charge*>(object) - 1;
    if (charge->account) charge->account->refundBytes(charge->bytes);
    ::operator delete(charge);
}

void JexBase::release() {
    if (_dying) return;
    NetRole* role = JexNetwork::currentRole();
    if (objectUID <= 0 || !role) {
        destroy();
        return;
    }
    if (isParentDying()) {
        releaseWithOwner();
        return;
    }
    RootObject* root = role->liveRoot();
    if (root && !root->isWithin(this)) {
        root->netDeleteObject(this);
    } else {
        mayRelease(*role, true);
    }
}

// The owner's memory goes, so this release cannot be refused. While the role
// has its root and would allow it, it goes as any other release, replicated
// where the owner's end is not replicated already; otherwise (no root to go
// through, or a peer placed the object where the game does not release it)
// it leaves the object space on this peer only.
void JexBase::releaseWithOwner() {
    if (_dying) return;
    NetRole* role = JexNetwork::currentRole();
    if (objectUID <= 0 || !role) {
        destroy();
        return;
    }
    RootObject* root = role->liveRoot();
    const char* refusal = root ? releaseRefusal(*role, true) : nullptr;
    if (root && !refusal) {
        root->netDeleteObject(this);
        return;
    }
    if (refusal) {
        logComponent("releaseWithOwner",
                     formatString("Object %d went with its owner, though a release of it would "
                                  "be refused: %s.",
                                  objectUID, refusal));
    }
    role->unregisterObject(this);
    destroy();
}

void JexBase::destroy() {
    _dying = true;
    NetRole* role = JexNetwork::currentRole();
    if (role && role->releaseQueue.defers()) {
        role->releaseQueue.retire(*this);
        return;
    }
    if (_bRetired) --_objectsTakenOut;
    _bRetired = false;
    DestructionMark destroying(*this);
    delete this;
}

void JexBase::takeOutOfGame(bool bClearReferences) {
    _dying = true;
    _bRetired = true;
    ++_objectsTakenOut;
    if (_parent) _parent->unlinkChild(this);
    if (bClearReferences) _referrers.clear();
}

void JexBase::tick(double t, double dt) {
    updateState(t, dt);
    visitChildren([t, dt](JexBase* child) { child->tick(t, dt); });
}

void JexBase::draw() {
    visitChildren([](JexBase* child) { child->draw(); });
}

JexBase* JexBase::pickUnderPointer(int& skip) {
    if (bBlockInput) return nullptr;
    for (BasicLink* node = _lastChild; node; node = node->_prev) {
        if (node->isSkipped()) continue;
        JexBase* found = static_cast<JexBase*>(node)->pickUnderPointer(skip);
        if (found && --skip < 0) return found;
    }
    if (hitTestPointer() && --skip < 0) return this;
    return nullptr;
}

bool JexBase::previewEvent(PointerEvent& event) {
    if (bBlockInput) return true;
    if (_parent && parentObject()->previewEvent(event)) return true;
    return onPreviewEvent(event);
}

bool JexBase::bubbleEvent(PointerEvent& event) {
    if (bBlockInput) return false;
    if (onBubbleEvent(event)) return true;
    return _parent ? parentObject()->bubbleEvent(event) : false;
}

bool JexBase::onPreviewEvent(PointerEvent& event) {
    return _eventDelegate ? _eventDelegate->onPreviewEvent(event) : false;
}

bool JexBase::onEvent(PointerEvent& event) {
    return _eventDelegate ? _eventDelegate->onEvent(event) : false;
}

bool JexBase::onBubbleEvent(PointerEvent& event) {
    return _eventDelegate ? _eventDelegate->onBubbleEvent(event) : false;
}

void JexBase::netSerialize(Packet& packet) {
    fieldTable().serialize(this, packet);
    if (packet.flags & 4) serializeMarker(packet);
    serializeChildren(packet, (packet.flags & 1) != 0);
}

void JexBase::serializeState(Packet& packet) {
    serializeChildren(packet, true);
}

void JexBase::releaseChildren() {
    NetRole* role = JexNetwork::currentRole();
    if (role && !mayRelease(*role, false)) return;
    releaseAllChildren();
}

void JexBase::addChild(JexBase* child) {
    if (!child || child->_dying) return;
    NetRole* role = JexNetwork::currentRole();
    if (role && this != role && role->root && role->root->isWithin(child)) {
        role->refuseCall("moving the root object");
        return;
    }
    if (const char* refusal = role ? holdRefusal(*role, child) : nullptr) {
        role->refuseCall(refusal);
        return;
    }
    if (!canAdopt(child)) {
        // In its destructor this object takes nothing new. An object made for
        // it that nothing else owns would be left to nobody: it goes now, as
        // it would have gone with this one.
        if (isBeingDestroyed() && !child->_parent && !child->isHeldOutsideTree() &&
            !isOwnedBy(child))
            child->releaseWithOwner();
        return;
    }
    unlinkFromParent(child);
    addLast(child);
}

void JexBase::removeChild(JexBase* child) {
    // A going child stays in the subtree that ends it: taken out, it would
    // outlive it, parentless and owned by nobody.
    if (!child || child->_parent != this || child->isGoing()) return;
    NetRole* role = JexNetwork::currentRole();
    if (role && role->root && role->root->isWithin(child)) {
        role->refuseCall("moving the root object");
        return;
    }
    const RootObject* root = role ? role->liveRoot() : nullptr;
    if (root && root->keepsWithin(*child, true)) {
        role->refuseCall("moving an object that the game holds for the whole session");
        return;
    }
    unlinkChild(child);
    child->_bTakenOut = true;
}

void JexBase::declareFields(FieldTable& table) {
    table.add("objectUID", 3, objectUID);
    table.beginGroup("StateBase", 0);
    declareStateFields(table);
    table.endGroup();
}

void JexBase::local_stateGoto(int newState, double delay) {
    NetRole* role = JexNetwork::currentRole();
    if (delay == 0.0 || !role) {
        setState(newState, delay);
    } else if (role->isServer) {
        // The change itself happens in a later tick of the server, outside
        // this body: the calls it makes must still reach the clients.
        bool saved = role->bExecutesOnClient;
        role->bExecutesOnClient = false;
        setState(newState, delay);
        role->bExecutesOnClient = saved;
    } else {
        // Armed but never reached: the server's state-change calls decide.
        bool saved = role->bExecutesOnServer;
        role->bExecutesOnServer = false;
        setState(newState, kClientStateDelay);
        role->bExecutesOnServer = saved;
    }
}

void JexBase::local_setState(int newState) {
    state = newState;
}

void JexBase::netStateGoto(int newState, double delay) {
    NetStateGotoCall(this, newState, delay).executeEverywhere();
}

void JexBase::netSetState(int newState) {
    NetSetStateCall(this, newState).executeEverywhere();
}

void JexBase::netCallPostReplicate() {
    NetPostReplicateCall(this).executeEverywhere();
}

void JexBase::netCallPostCreate() {
    NetPostCreateCall(this).executeEverywhere();
}

void JexBase::netAddChild(JexBase* child) {
    NetAddChildCall(this, child).executeEverywhere();
}

void JexBase::netRemoveChild(JexBase* child) {
    NetRemoveChildCall(this, child).executeEverywhere();
}

void JexBase::netReleaseChildren() {
    NetReleaseChildrenCall(this).executeEverywhere();
}

void JexBase::releaseAllChildren() {
    while (BasicLink* child = _lastChild) {
        child->release();
        if (_lastChild == child) return;
    }
}

bool JexBase::mayRelease(NetRole& role, bool withSelf) const {
    const char* refusal = releaseRefusal(role, withSelf);
    if (refusal) role.refuseCall(refusal);
    return refusal == nullptr;
}

const char* JexBase::releaseRefusal(const NetRole& role, bool withSelf) const {
    const RootObject* root = role.liveRoot();
    if (root && root->isWithin(this) && (withSelf || root != this))
        return "releasing the root object";
    if ((withSelf && _dying) || holdsDyingObjects())
        return "releasing an object that is being destroyed";
    if (withSelf && isHeldOutsideTree())
        return "releasing an object that its owner holds outside the tree";
    if (!root && ((withSelf && isValidUID()) || holdsRegisteredObjects()))
        return "releasing registered objects without a root object";
    if (root && root->keepsWithin(*this, withSelf))
        return "releasing an object that the game holds for the whole session";
    return nullptr;
}

bool JexBase::holdsRegisteredObjects() const {
    for (const BasicLink* node = _firstChild; node; node = node->_next) {
        const auto* child = static_cast<const JexBase*>(node);
        if (child->isValidUID() || child->holdsRegisteredObjects()) return true;
    }
    return false;
}

bool JexBase::holdsDyingObjects() const {
    for (const JexBase* dying : objectsInDestruction()) {
        if (dying != this && dying->isWithin(this)) return true;
    }
    return false;
}

bool JexBase::isParentDying() const {
    const auto* parent = dynamic_cast<const JexBase*>(_parent);
    return parent && parent->_dying;
}

bool JexBase::isHovered() const {
    const PointerEventManager* manager = pointerEventManager();
    return manager && manager->hover() == this;
}

bool JexBase::hasFocus() const {
    const PointerEventManager* manager = pointerEventManager();
    return manager && manager->focus() == this;
}

bool JexBase::isFocusWithin() const {
    const PointerEventManager* manager = pointerEventManager();
    return manager && manager->isFocusWithin(this);
}

bool JexBase::isInputBlocked() const {
    for (const JexBase* o = this; o; o = o->parentObject()) {
        if (o->bBlockInput) return true;
    }
    return false;
}

bool JexBase::isWithin(const JexBase* other) const {
    if (!other) return false;
    for (const BasicLink* node = this; node; node = node->_parent) {
        if (node == other) return true;
    }
    return false;
}

bool JexBase::isOwnedBy(const JexBase* other) const {
    if (!other) return false;
    const BasicLink* node = this;
    while (node) {
        if (node == other) return true;
        if (node->_parent) {
            node = node->_parent;
        } else {
            const auto* object = dynamic_cast<const JexBase*>(node);
            node = object ? object->heldOutsideTreeBy : nullptr;
        }
    }
    return false;
}

// The children of an engine object are engine objects, so the walk needs no
// cast.
bool JexBase::hasDyingOwner() const {
    for (const JexBase* object = this; object;
         object = object->_parent ? object->parentObject() : object->heldOutsideTreeBy) {
        if (object->_dying) return true;
    }
    return false;
}

bool JexBase::canAdopt(const JexBase* child) const {
    return child && !child->isGoing() && !isBeingDestroyed() && !isOwnedBy(child);
}

const char* JexBase::holdRefusal(const NetRole& role, const JexBase* child) const {
    if (child->isHeldOutsideTree())
        return "adopting an object that its owner holds outside the tree";
    const RootObject* root = role.liveRoot();
    if (root && !root->mayHold(*this, *child))
        return "adopting an object that does not belong there";
    // Placed once where the game puts it; moved, it would leave the tree that
    // ticks it and deletes it.
    if (root && root->keepsWithin(*child, true) &&
        (child->_parent || root->fixedPlaceOf(*child) != this))
        return "moving an object that the game holds for the whole session";
    if (isOwnedBy(child)) return "adopting an object that owns the new parent";
    return depthRefusal(role, *child);
}

const char* JexBase::depthRefusal(const NetRole& role, const JexBase& owned) const {
    if (!role.executesMessage()) return nullptr;
    return ownerDepth() + 1 + owned.levelsBelow() > PeerBounds::MOST_TREE_DEPTH ? tooDeep()
                                                                                : nullptr;
}

int JexBase::ownerDepth() const {
    int depth = 0;
    for (const BasicLink* node = this; depth <= PeerBounds::MOST_TREE_DEPTH; ++depth) {
        node = node->_parent ? node->_parent : node->ownerOutsideTree();
        if (!node) break;
    }
    return depth;
}

Context* JexBase::findContext() const {
    for (const BasicLink* node = this; node; node = node->_parent) {
        if (node->getClass()->isKindOf(&Context::classInfo)) {
            return static_cast<Context*>(const_cast<BasicLink*>(node));
        }
    }
    JEX_ERROR("Could not find any Context object.");
}

void JexBase::notifyReferrers() {
    BasicLink* next;
    for (BasicLink* node = _referrers._firstChild; node; node = next) {
        next = node->_next;
        if (node->isSkipped()) continue;
        auto* reference = static_cast<ObjectRef*>(node);
        PointerEvent event;
        event.type = PointerEvent::REFERRER_NOTIFICATION;
        event.source = this;
        event.param2 = reinterpret_cast<uintptr_t>(reference);
        PointerEventManager::dispatchThroughEngine(event, reference->_refOwner);
    }
}

// Classes that are not registered themselves share their parent's
// descriptor, so each descriptor keeps one table per dynamic type.
const FieldTable& JexBase::fieldTable() {
    RuntimeClass* runtimeClass = getClass();
    const std::type_info& type = typeid(*this);
    std::unique_ptr<FieldTable>* slot = &runtimeClass->fields;
    while (*slot && (*slot)->type() != type) slot = &(*slot)->next;
    if (!*slot) {
        auto table = std::make_unique<FieldTable>(this, type);
        declareFields(*table);
        *slot = std::move(table);
    }
    return **slot;
}

std::unique_ptr<PropertyContainer> JexBase::buildPropertyTree() {
    UString name = getClass()->name + formatString(" (%08lx)", reinterpret_cast<uintptr_t>(this));
    return fieldTable().buildTree(this, name);
}

void JexBase::broadcastJEXmodeChange(int oldMode, int newMode) {
    BasicLink* next;
    for (BasicLink* node = JEX->_allObjects._firstChild; node; node = next) {
        next = node->_next;
        static_cast<ObjectListNode*>(node)->owner->onJEXmodeChange(oldMode, newMode);
    }
}

void JexBase::readChildReferences(Packet& packet) {
    JexBase* child = nullptr;
    NetRole* role = JexNetwork::currentRole();
    while (packet.doPointer2(child) && child) {
        const char* refusal = role ? holdRefusal(*role, child) : nullptr;
        if (child->_parent || !canAdopt(child) || refusal) {
            if (refusal && role->executesMessage()) role->refuseCall(refusal);
            packet.setReadError();
            return;
        }
        addLast(child);
    }
}

void JexBase::writeChildReferences(Packet& packet, bool registeredOnly) {
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        auto* child = static_cast<JexBase*>(node);
        if (registeredOnly && child->objectUID <= 0) continue;
        packet.doPointer2(child);
    }
    JexBase* end = nullptr;
    packet.doPointer2(end);
}

void JexBase::serializeChildren(Packet& packet, bool registeredOnly) {
    bool hasChildren = _firstChild != nullptr;
    packet.doBool(hasChildren);
    if (packet.isWriting()) {
        writeChildReferences(packet, registeredOnly);
    } else {
        readChildReferences(packet);
    }
}

void JexBase::serializeMarker(Packet& packet) {
    uint8_t bytes[4] = {uint8_t(kObjectMarker), uint8_t(kObjectMarker >> 8),
                        uint8_t(kObjectMarker >> 16), uint8_t(kObjectMarker >> 24)};
    packet.doBytes(bytes, 4);
    uint32_t marker = bytes[0] | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                      (uint32_t(bytes[3]) << 24);
    if (!packet.isWriting() && marker != kObjectMarker) packet.setReadError();
}

void JexBase::unlinkFromParent(JexBase* object) {
    if (!object->_parent) return;
    if (auto* parent = dynamic_cast<JexBase*>(object->_parent)) parent->removeChild(object);
    if (object->_parent) object->_parent->unlinkChild(object);
}

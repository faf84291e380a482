#include "net/ReleaseQueue.h"

#include "core/Jex.h"
#include "core/JexBase.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

namespace {

// Released objects of a busy frame: the queue keeps its room, so that
// retiring allocates nothing once a frame of this size has been seen.
constexpr size_t kInitialRoom = 256;

}  // namespace

ReleaseQueue::Scope::Scope(ReleaseQueue& queue) : _queue(queue) {
    ++_queue._depth;
}

ReleaseQueue::Scope::~Scope() {
    if (--_queue._depth == 0) _queue.freeAll();
}

ReleaseQueue::ReleaseQueue(NetRole& role) : _role(role) {
    _retired.reserve(kInitialRoom);
}

ReleaseQueue::~ReleaseQueue() {
    freeAll();
}

void ReleaseQueue::retire(JexBase& object) {
    object.takeOutOfGame();
    _retired.push_back({&object, _role.bExecutesOnServer, _role.bExecutesOnClient});
}

void ReleaseQueue::retireMade(JexBase& object) {
    object.takeOutOfGame(false);
    _retired.push_back({&object, _role.bExecutesOnServer, _role.bExecutesOnClient});
}

void ReleaseQueue::freeAll() {
    if (_bFreeing || _retired.empty()) return;
    _bFreeing = true;
    NetRole* savedRole = JexNetwork::currentRole();
    const bool savedOnServer = _role.bExecutesOnServer;
    const bool savedOnClient = _role.bExecutesOnClient;
    THEROLE = &_role;
    // What these deletions release goes at once meanwhile.
    for (size_t i = 0; i < _retired.size(); ++i) {
        const Retired entry = _retired[i];
        _role.bExecutesOnServer = entry.bExecutesOnServer;
        _role.bExecutesOnClient = entry.bExecutesOnClient;
        entry.object->destroy();
    }
    _retired.clear();
    _role.bExecutesOnServer = savedOnServer;
    _role.bExecutesOnClient = savedOnClient;
    THEROLE = savedRole;
    _bFreeing = false;
}

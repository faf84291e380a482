// Reads arbitrary bytes as the full state of a motion sequence or of one of
// its steps on a client role, then plays the sequence for a few frames. A
// state copy comes from a peer: it must never crash the program, and no
// number that is not finite may reach the sequence's output.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzRole.h"
#include "core/Packet.h"
#include "core/RootObject.h"
#include "gfx/Renderable.h"
#include "net/NetRole.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorOrbit.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/AnimatorSpin.h"

namespace {

// A sequence with its done list and one step of each kind, and a group it
// may be told to fly in; all hang under the root, which owns them.
struct MotionSpace {
    explicit MotionSpace(NetRole& role) {
        auto* root = new RootObject;
        role.registerObject(root, 1);
        sequence = new AnimatorSequence;
        role.registerObject(sequence, 0);
        sequence->local_createDoneList();
        root->addChild(sequence);
        auto* group = new Renderable;
        role.registerObject(group, 0);
        root->addChild(group);
        auto* path = new AnimatorPath;
        path->local_addPoint(Vec3(-100, 0, 0), Vec3(0, 50, 0));
        path->local_addPoint(Vec3(100, 0, 0), Vec3(0, -50, 0));
        objects[1] = path;
        objects[2] = new AnimatorMoveTo;
        objects[3] = new AnimatorOrbit;
        objects[4] = new AnimatorSpin;
        for (int i = 1; i < kObjects; ++i) {
            role.registerObject(objects[i], 0);
            sequence->addChild(objects[i]);
        }
        objects[0] = sequence;
    }

    static constexpr int kObjects = 5;
    AnimatorSequence* sequence;
    JexBase* objects[kObjects];
};

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int objects = startFuzzInput();
    if (size < 1) return 0;
    auto* role = new NetRole(false);
    THEROLE = role;
    MotionSpace space(*role);

    {
        Packet packet(Packet::NETWORK, static_cast<int>(size - 1));
        packet.doBytes(const_cast<uint8_t*>(data + 1), static_cast<int>(size - 1));
        packet.rewindToRead();
        space.objects[data[0] % MotionSpace::kObjects]->serializeState(packet);
    }

    double t = 0.0;
    for (double dt : {0.0, 1.0 / 60.0, 0.5, 1.0 / 60.0, 3.0, 0.0, 1.0 / 60.0}) {
        t += dt;
        space.sequence->tick(t, dt);
        if (!isFinite(space.sequence->_outputPos) ||
            !std::isfinite(space.sequence->_outputHeading)) {
            std::abort();
        }
    }
    destroyRole(role, objects);
    return 0;
}

#include "enemies/ChickenWanderer.h"

#include <cmath>

#include "campaign/PlayerInfo.h"
#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "gfx/Camera.h"
#include "net/RoleSection.h"
#include "players/PlayerObject.h"
#include "world/AnimatorSequence.h"
#include "world/PlayRoot.h"

JEX_REGISTER_CLASS_BY_HASH(ChickenWanderer, 0x1549cdc2u, Chicken, Creation::SENT);

// The next leg goes in before the move (AnimatorSequence.h says why).
void ChickenWanderer::tick(double t, double dt) {
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs() && _motion && !_motion->_firstChild) wander();
    }
    Chicken::tick(t, dt);
}

// The leg starts from the motion's output, not from the body: it goes in
// before the move, when a chicken that has not moved yet still stands where
// it was made, not where its wave put its motion; and the body's bob is no
// part of the path.
void ChickenWanderer::wander() {
    const float h = _motion->_outputHeading;
    addPathLeg(100.0f, false, _motion->_outputPos,
               Vec3(10.0f * std::cos(h), 10.0f * std::sin(h), 0.0f), chooseTarget(), Vec3());
}

// A player picked at random draws the chicken to that player's ship; a pick
// that is out of lives, or no player at all, sends it to a random point
// within 90 % of the screen around its centre. Only the server decides, so
// the process-wide generator serves.
Vec3 ChickenWanderer::chooseTarget() const {
    const PlayRoot* root = PlayRoot::current();
    const PlayerInfo* player = root ? root->findRandomPlayerInfo_local() : nullptr;
    const PlayerObject* ship = player && !player->_bOutOfLives ? player->ship() : nullptr;
    if (ship) return ship->position;
    const float width = Camera::fovWidth();
    const float height = Camera::fovHeight();
    const float y = (1.8f * cosmeticRandom() - 0.9f) * height / 2.0f;
    const float x = (1.8f * cosmeticRandom() - 0.9f) * width / 2.0f;
    return Vec3(x, y, 0.0f);
}

/*
 * Builds waves by one shared recipe: show the titles, open a stream with its release spacing, then
 * loop to create enemies, give them a start or a course, and queue them in the stream that is
 * returned. All the enemies are created before the method returns; the stream's separations space
 * out their entry. Each enemy is constructed before it is announced, and its motion is set up
 * afterwards. Starts and ends are mostly multiples of the frame's W and H around a central origin,
 * so factors above 1 lie outside the view. A count of zero gives back an empty stream.
 */
#include "campaign/ShipWaves.h"

#include <cmath>

#include "campaign/WaveFrame.h"
#include "core/MathConstants.h"
#include "enemies/Bugle.h"
#include "enemies/ChickenBalloon.h"
#include "enemies/EggShip.h"
#include "enemies/EnemyGroupStream.h"
#include "enemies/EnemyRocketHoming.h"
#include "enemies/FlyingSaucer.h"
#include "language/TextIds.h"
#include "shell/Global.h"
#include "world/Angles.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/ReplicatedSpawn.h"

namespace {

// A ship that flies its course once and is gone at its end.
EggShip* eggShip(const WaveFrame& frame, EnemyGroupStream& stream) {
    // The ship joins the stream without a course, so the caller must still add a path; the kill
    // flag set here takes effect when that path ends.
    auto* ship = ReplicatedSpawn::make<EggShip>();
    ship->construct();
    ReplicatedSpawn::announce(ship);
    ship->_motion->setKillWhenDone(true);
    stream.addMember(ship);
    return ship;
}

}  // namespace

EnemyGroupStream* ShipWaves::stream(double separationMin, double separationMax) const {
    auto* group = ReplicatedSpawn::make<EnemyGroupStream>();
    // The first enemy has no initial delay; only the gaps between enemies vary. Waves with a fixed
    // rhythm pass the same value as minimum and maximum.
    group->setRelease(0.0, separationMin, separationMax);
    return ReplicatedSpawn::announce(group);
}

EnemyGroupStream* ShipWaves::createEggShipsFromBehind(int count, float separationMin,
                                                      float separationMax, float speedMin,
                                                      float speedMax) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVEEGGSHIPSIN);
    _frame.zone(0.0f, -0.9f * H, 0.8f * W, false);
    EnemyGroupStream* group = stream(separationMin, separationMax);
    for (int i = 0; i < count; ++i) {
        // A draw of 0 gives -0.8 W and a draw of 1.6 gives 0.8 W, so the lanes cover the same
        // width as the zone shown above.
        const float lane = (_frame.getF(1.6f) - 0.8f) * W;
        // Between 25 and 125. The sideways tangent changes sign at each point while x stays on the
        // lane, and that alone makes the ship weave.
        const float sway = _frame.getF(100.0f) + 25.0f;
        EggShip* ship = eggShip(_frame, *group);
        AnimatorPath* path = _frame.path(speedMin + _frame.getF(speedMax - speedMin), false);
        path->addPoint(lane, -1.3f * H, 0.0f, sway, 50.0f, 0.0f);
        path->addPoint(lane, -0.6f * H, 0.0f, -sway, 50.0f, 0.0f);
        path->addPoint(lane, 0.0f, 0.0f, sway, 50.0f, 0.0f);
        path->addPoint(lane, 0.6f * H, 0.0f, -sway, 50.0f, 0.0f);
        path->addPoint(lane, 1.3f * H, 0.0f, sway, 50.0f, 0.0f);
        WaveFrame::addStep(*ship, path);
    }
    return group;
}

EnemyGroupStream* ShipWaves::createEggShipFlyBy(int count, float separation, float speed,
                                                bool bSafeZone) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVEEGGSHIPFLYBY);
    if (bSafeZone) _frame.zone(0.0f, 0.0f, 100.0f, true);
    EnemyGroupStream* group = stream(separation, separation);
    for (int i = 0; i < count; ++i) {
        // The first ship starts at the lower right, the second at the lower left, and so on.
        // Multiplying x values and x tangents by side mirrors the whole course.
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        // With a safe zone the ship swings past the centre on the side opposite its start: the
        // first ship starts at 1.3 W and passes x = -200. Without one it passes at x = 100, on its
        // own side and closer in.
        const float middleX = bSafeZone ? -200.0f * side : 100.0f * side;
        const float middleTangent = bSafeZone ? 300.0f : 150.0f;
        const float a = _frame.getF(kHalfPi);
        // The angle stays within a quarter turn, so the exit lies on the upper right part of the
        // rectangle until side mirrors it. An angle of 0 gives (1.3 W, 0), and a quarter turn
        // gives (0, 1.3 H).
        const Vec3 exit = Global::rayToRectEdge(Vec3(0.0f, 0.0f, 0.0f), a, -1.3f * W, 1.3f * H,
                                                1.3f * W, -1.3f * H);
        EggShip* ship = eggShip(_frame, *group);
        AnimatorPath* path = _frame.path(speed, false);
        path->addPoint(1.3f * W * side, -1.3f * H, 0.0f, -100.0f * side, 100.0f, 0.0f);
        path->addPoint(middleX, 0.0f, 0.0f, 0.0f, middleTangent, 0.0f);
        // The last tangent points along the same ray that found the exit, so the ship leaves
        // heading straight outwards.
        path->addPoint(side * exit.x, exit.y, 0.0f, 200.0f * side * std::cos(a),
                       200.0f * std::sin(a), 0.0f);
        WaveFrame::addStep(*ship, path);
    }
    return group;
}

EnemyGroupStream* ShipWaves::createSaucers(int count, float separationMin, float separationMax,
                                           float speedMin, float speedMax) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVESAUCERS);
    EnemyGroupStream* group = stream(separationMin, separationMax);
    for (int i = 0; i < count; ++i) {
        // Runs from -0.5 H to 0.75 H, which keeps saucers out of the lowest part of the view.
        const float height = (_frame.getF(1.25f) - 0.5f) * H;
        const int size = _frame.getI(4);
        // Speed follows from size instead of being drawn separately. With speeds 100 to 200, size
        // 0 flies at 100, size 1 at 125 and size 3 at 175.
        const float speed = speedMin + float(size) * 0.25f * (speedMax - speedMin);
        auto* saucer = ReplicatedSpawn::make<FlyingSaucer>();
        saucer->construct(size);
        ReplicatedSpawn::announce(saucer);
        saucer->_motion->setKillWhenDone(true);
        // The move step names only its target, so the saucer has to be placed at the left start
        // first. Height is the same at both ends, which keeps the flight level.
        saucer->_motion->setOutput(-1.2f * W, height, 0.0f, 0.0f, 0.0f);
        WaveFrame::addStep(*saucer, _frame.moveTo(speed, false, 1.2f * W, height));
        group->addMember(saucer);
    }
    return group;
}

EnemyGroupStream* ShipWaves::createBalloons(int count, float separation, float speedMin,
                                            float speedMax, int stageMin, int stageMax) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVEBALLOON);
    EnemyGroupStream* group = stream(separation, separation);
    for (int i = 0; i < count; ++i) {
        // A side of 1 flies left to right and -1 flies right to left, because every x and x
        // tangent below is multiplied by it.
        const float side = _frame.getI(2) != 0 ? -1.0f : 1.0f;
        const float y = (_frame.getF(1.0f) - 0.25f) * H;
        auto* balloon = ReplicatedSpawn::make<ChickenBalloon>();
        // The added 1 makes stageMax reachable: stages 1 to 3 draw from three values, 0 to 2. It
        // also keeps the argument at 1 when both limits are equal.
        balloon->construct(stageMin + _frame.getI(stageMax - stageMin + 1));
        ReplicatedSpawn::announce(balloon);
        balloon->_motion->setKillWhenDone(true);
        AnimatorPath* path = _frame.path(speedMin + _frame.getF(speedMax - speedMin), false);
        const float tangent = 100.0f * side;
        path->addPoint(-1.1f * W * side, y, 0.0f, tangent, 0.0f, 0.0f);
        // The second and fourth points sit 50 above the others, which makes the bobbing; the level
        // tangents smooth the crests and dips.
        path->addPoint(-0.5f * W * side, y + 50.0f, 0.0f, tangent, 0.0f, 0.0f);
        path->addPoint(0.0f, y, 0.0f, tangent, 0.0f, 0.0f);
        path->addPoint(0.5f * W * side, y + 50.0f, 0.0f, tangent, 0.0f, 0.0f);
        path->addPoint(1.1f * W * side, y, 0.0f, tangent, 0.0f, 0.0f);
        WaveFrame::addStep(*balloon, path);
        group->addMember(balloon);
    }
    return group;
}

// Shared by both drone fields, so they announce themselves alike. The zone sits at the lower edge,
// where the drones come in.
void ShipWaves::eggDroneTitles() const {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    _frame.title(MESSENGER_TITLE_ABOVE, TEXT_WAVEEGGDRONEA);
    _frame.title(MESSENGER_TITLE, TEXT_WAVEEGGDRONE);
    _frame.zone(0.0f, -0.9f * H, 0.8f * W, false);
}

EnemyGroupStream* ShipWaves::createEggDroneField(int count, float separationMin,
                                                 float separationMax, float speed,
                                                 float fireDelayMin, float fireDelayMax,
                                                 float fireInterval) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    eggDroneTitles();
    EnemyGroupStream* group = stream(separationMin, separationMax);
    for (int i = 0; i < count; ++i) {
        // A drone on the right half faces left, one on the left faces right.
        const bool bRight = _frame.getI(2) != 0;
        const float side = bRight ? 1.0f : -1.0f;
        const int facing = bRight ? -1 : 1;
        // The distance from the centre is drawn first and side then picks the half: a draw of 0.5
        // on the right gives x = 0.5 W with facing -1.
        const float x = _frame.getF(0.9f) * side * W;
        auto* drone = ReplicatedSpawn::make<Bugle>();
        // Each drone draws its own first delay, so neighbours don't fire in step; the interval
        // after that is common to all. Limits of 2 and 5 give 2 plus a draw up to 3.
        drone->construct(double(fireDelayMin + _frame.getF(fireDelayMax - fireDelayMin)),
                         double(fireInterval), facing);
        ReplicatedSpawn::announce(drone);
        drone->_motion->setOutput(x, -1.2f * H, 0.0f, 0.0f, 0.0f);
        drone->_motion->setKillWhenDone(true);
        // The target repeats the starting x, so the climb is vertical.
        WaveFrame::addStep(*drone, _frame.moveTo(speed, false, x, 1.2f * H));
        group->addMember(drone);
    }
    return group;
}

EnemyGroupStream* ShipWaves::createEggDroneFieldB(int count, float separationMin,
                                                  float separationMax, float speed,
                                                  float fireDelayMin, float fireDelayMax,
                                                  float fireInterval) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    eggDroneTitles();
    EnemyGroupStream* group = stream(separationMin, separationMax);
    for (int i = 0; i < count; ++i) {
        const float x = (_frame.getF(1.6f) - 0.8f) * W;
        // The stream receives the pair as a single member, so count and the separations apply to
        // pairs: a count of 5 makes ten drones.
        auto* pair = ReplicatedSpawn::make<EnemyGroup>();
        pair->construct();
        ReplicatedSpawn::announce(pair);
        pair->_motion->setKillWhenDone(true);
        pair->_motion->setOutput(x, -1.2f * H, 0.0f, 0.0f, 0.0f);
        // Only the pair gets a course and the kill flag. The drones get no step of their own and
        // are carried by the group.
        WaveFrame::addStep(*pair, _frame.moveTo(speed, false, x, 1.2f * H));
        // Both drones of a pair open fire together.
        const double fireDelay = double(fireDelayMin + _frame.getF(fireDelayMax - fireDelayMin));
        for (const int facing : {-1, 1}) {
            auto* drone = ReplicatedSpawn::make<Bugle>();
            drone->construct(fireDelay, double(fireInterval), facing);
            ReplicatedSpawn::announce(drone);
            // An offset within the pair, not a place in the view: the drones sit 44 to the left
            // and 44 to the right of its centre.
            drone->_motion->setOutput(44.0f * float(facing), 0.0f, 0.0f, 0.0f, 1.0f);
            pair->addMember(drone);
        }
        group->addMember(pair);
    }
    return group;
}

void ShipWaves::missileTitles() const {
    _frame.title(MESSENGER_TITLE, TEXT_WAVEMISSILESTRIKE);
    _frame.title(MESSENGER_TITLE_BELOW, TEXT_WAVEMISSILESTRIKEB);
}

// The rockets get a start and a heading but no path and no kill flag, unlike the enemies that fly
// a set course.
EnemyGroupStream* ShipWaves::createMissileStrike(int count, float separation, float speed) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    missileTitles();
    EnemyGroupStream* group = stream(separation, separation);
    for (int i = 0; i < count; ++i) {
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        // Fifteen steps from top to bottom, whatever the count.
        const float t = float(i) / 15.0f;
        auto* rocket = ReplicatedSpawn::make<EnemyRocketHoming>();
        rocket->construct(speed);
        ReplicatedSpawn::announce(rocket);
        group->addMember(rocket);
        // The heading turns by a quarter turn over the strike, mirrored about 90 degrees. On the
        // right it starts at 135 degrees and grows; on the left it falls, reaching -45 at t = 1.
        const float heading = float(kHalfPiDouble + side * (kHalfPi * t + kQuarterPi));
        rocket->_motion->setOutput(1.3f * W * side, (0.75f - 1.5f * t) * H, 0.0f, heading, 0.0f);
    }
    return group;
}

EnemyGroupStream* ShipWaves::createMissileStrikeB(int count, float separation, float speed) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    missileTitles();
    EnemyGroupStream* group = stream(separation, separation);
    // A single rocket takes the row's left end rather than dividing by zero.
    const float gaps = float(count > 1 ? count - 1 : 1);
    for (int i = 0; i < count; ++i) {
        // Spreads the row evenly from -0.9 W to 0.9 W whatever the count. Four rockets have three
        // gaps and stand at -0.9, -0.3, 0.3 and 0.9 W.
        const float x = (float(i) / gaps * 1.8f - 0.9f) * W;
        auto* rocket = ReplicatedSpawn::make<EnemyRocketHoming>();
        rocket->construct(speed);
        ReplicatedSpawn::announce(rocket);
        group->addMember(rocket);
        rocket->_motion->setOutput(x, 1.3f * H, 0.0f, kHeadingDown, 0.0f);
    }
    return group;
}

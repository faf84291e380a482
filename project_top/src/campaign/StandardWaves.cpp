/*
 * Builds chicken formations as nested groups: a swaying group holds streams, directly or through
 * batches, and the streams hold chickens whose paths end in grid slots. The slots are positions
 * within the group, so its sway moves the whole grid. Row and column invasions put several
 * fillings in a batch that has one in play at a time, so later fillings take over the same slots.
 * Counts and release times are set before a batch or stream is announced. The wandering batch
 * stands apart, with neither grid nor sway.
 */
#include "campaign/StandardWaves.h"

#include <algorithm>

#include "campaign/WaveFrame.h"
#include "core/MathConstants.h"
#include "enemies/Chicken.h"
#include "enemies/ChickenWanderer.h"
#include "enemies/EnemyGroupBatch.h"
#include "enemies/EnemyGroupStream.h"
#include "shell/Global.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/ReplicatedSpawn.h"

namespace {

constexpr float kSwaySpeed = 25.0f;
constexpr int kColumns = 8;
constexpr int kRows = 4;

// The grid's slot of column i (0 to 7, left to right) and row j (0 to 3,
// top to bottom).
float slotX(int i) {
    // Runs from -250 to 250 in steps of about 71.4. The slots are symmetrical about 0, so a
    // negated slotX(i) is the slot of column 7 - i, which the invasions use for mirroring.
    return float(i) / 7.0f * 500.0f - 250.0f;
}
float slotY(int j) {
    // Rows lie at 220, 153.3, 86.7 and 20, all above the group's origin.
    return 220.0f - 200.0f * float(j) / 3.0f;
}

EnemyGroupBatch* batchOfOne(const WaveFrame& frame, EnemyGroup& group) {
    auto* batch = ReplicatedSpawn::make<EnemyGroupBatch>();
    // With a count of 1 the fillings follow one another instead of competing for the same slots.
    batch->setCount(1);
    ReplicatedSpawn::announce(batch);
    group.addMember(batch);
    return batch;
}

EnemyGroupStream* stream(const WaveFrame& frame, double initialDelay, double separation) {
    auto* group = ReplicatedSpawn::make<EnemyGroupStream>();
    group->setRelease(initialDelay, separation, separation);
    return ReplicatedSpawn::announce(group);
}

// A chicken in the skin, queued in the stream, flying a two-point path
// into its slot of the grid.
void fillSlot(const WaveFrame& frame, EnemyGroupStream& stream, int skin, float fromX, float fromY,
              float fromTX, float fromTY, float toX, float toY) {
    Chicken* chicken = frame.chicken();
    chicken->setSkin(skin);
    stream.addMember(chicken);
    AnimatorPath* path = frame.path(0.5f, true);
    path->addPoint(fromX, fromY, 0.0f, fromTX, fromTY, 0.0f);
    // Every chicken arrives with an upward tangent, whatever side it came from.
    path->addPoint(toX, toY, 0.0f, 0.0f, 100.0f, 0.0f);
    WaveFrame::joinFormation(*chicken, path);
}

// A skin that reaches the special one keeps it.
int nextSkin(int skin) {
    return std::min(skin + 1, Chicken::SPECIAL_SKIN);
}

}  // namespace

EnemyGroup* StandardWaves::swayingGroup(float firstX) const {
    auto* group = ReplicatedSpawn::make<EnemyGroup>();
    group->construct();
    ReplicatedSpawn::announce(group);
    // The first leg covers only half the width, from 0 to firstX; from then on the loop runs
    // between the two ends, 200 apart for a firstX of 100.
    group->_motion->setLooping(true);
    WaveFrame::addStep(*group, _frame.moveTo(kSwaySpeed, false, firstX, 0.0f));
    WaveFrame::addStep(*group, _frame.moveTo(kSwaySpeed, false, -firstX, 0.0f));
    return group;
}

EnemyGroup* StandardWaves::createClassicInvasion(bool bMirrored) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    const float s = bMirrored ? -1.0f : 1.0f;
    EnemyGroup* group = swayingGroup(-100.0f * s);
    // One stream serves all 32 chickens at a spacing of 0.1, so the last starts 3.1 after the
    // first.
    EnemyGroupStream* line = stream(_frame, 0.0, 0.1);
    group->addMember(line);
    for (int i = 0; i < kColumns; ++i) {
        // Rows are the inner loop, so the grid fills column by column from the left, or from the
        // right when mirrored.
        for (int j = 0; j < kRows; ++j) {
            Chicken* chicken = _frame.chicken();
            chicken->setBank(true);
            line->addMember(chicken);
            AnimatorPath* path = _frame.path(0.35f, true);
            // Every x and x tangent carries s. Leaving it off one point would break the mirrored
            // course.
            path->addPoint(-1.1f * W * s, -0.9f * H, 0.0f, 10.0f * s, 0.0f, 0.0f);
            path->addPoint(0.0f, -0.9f * H, 0.0f, 200.0f * s, 0.0f, 0.0f);
            path->addPoint(0.9f * W * s, -0.25f * H, 0.0f, 0.0f, 200.0f, 0.0f);
            path->addPoint(slotX(i) * s, slotY(j), 0.0f, 0.0f, 100.0f, 0.0f);
            WaveFrame::joinFormation(*chicken, path);
        }
    }
    return group;
}

EnemyGroup* StandardWaves::createRowInvasion(int streamsPerRow) {
    EnemyGroup* group = swayingGroup(100.0f);
    for (int j = 0; j < kRows; ++j) {
        EnemyGroupBatch* batch = batchOfOne(_frame, *group);
        // Even rows come from the left and fill from the right end.
        const bool bFromLeft = j % 2 == 0;
        const float entryX = (bFromLeft ? -0.55f : 0.55f) * float(_frame.fovWidth);
        const float s = bFromLeft ? -1.0f : 1.0f;
        int skin = Chicken::skinForPlanet();
        for (int n = 0; n < streamsPerRow; ++n) {
            // Each lower row starts 0.5 later, the last at 1.5. The delay belongs to each filling,
            // not just the first.
            EnemyGroupStream* filling = stream(_frame, 0.5 * j, 0.25);
            batch->addMember(filling);
            for (int i = 0; i < kColumns; ++i) {
                // Entry heights fall from 310 to -90 while the vertical tangents rise from -300 to
                // 300, so upper rows dive in and lower rows climb. Negating slotX for rows from
                // the left sends the first chicken to the far end, at 250.
                fillSlot(_frame, *filling, skin, entryX, 310.0f - 400.0f * float(j) / 3.0f, 0.0f,
                         600.0f * float(j) / 3.0f - 300.0f, slotX(i) * s, slotY(j));
            }
            skin = nextSkin(skin);
        }
    }
    return group;
}

EnemyGroup* StandardWaves::createColumnInvasion(int streamsPerColumn) {
    EnemyGroup* group = swayingGroup(100.0f);
    for (int i = 0; i < kColumns; ++i) {
        EnemyGroupBatch* batch = batchOfOne(_frame, *group);
        // d counts the columns from the side they enter on.
        const bool bFromLeft = i < kColumns / 2;
        const float entryX = (bFromLeft ? -0.55f : 0.55f) * float(_frame.fovWidth);
        const float g = bFromLeft ? 1.0f : -1.0f;
        // Columns 0 and 7 both get d = 0, and columns 3 and 4 get d = 3.
        const int d = bFromLeft ? i : kColumns - 1 - i;
        int skin = Chicken::skinForPlanet();
        for (int n = 0; n < streamsPerColumn; ++n) {
            // The innermost columns start at once and the outermost after 1.5, so chickens bound
            // for the middle go ahead of the outer ones.
            EnemyGroupStream* filling = stream(_frame, 0.5 * (3 - d), 0.25);
            batch->addMember(filling);
            for (int j = 0; j < kRows; ++j) {
                fillSlot(_frame, *filling, skin, entryX, 200.0f - 200.0f * float(d) / 3.0f,
                         50.0f * float(d) * g, -50.0f * float(d), slotX(i), slotY(j));
            }
            skin = nextSkin(skin);
        }
    }
    return group;
}

EnemyGroupBatch* StandardWaves::createChickenBatch(int count, int batchSize) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    auto* batch = ReplicatedSpawn::make<EnemyGroupBatch>();
    batch->setCount(batchSize);
    ReplicatedSpawn::announce(batch);
    for (int i = 0; i < count; ++i) {
        auto* chicken = _frame.chicken<ChickenWanderer>();
        chicken->setBank(true);
        const float a = _frame.getF(kTwoPi);
        // The angle picks a point on a rectangle 1.1 times the view's half size: 0 gives (1.1 W,
        // 0). The chicken gets only this start and no path.
        const Vec3 at = Global::rayToRectEdge(Vec3(0.0f, 0.0f, 0.0f), a, -1.1f * W, 1.1f * H,
                                              1.1f * W, -1.1f * H);
        chicken->_motion->setOutput(at.x, at.y, 0.0f, 0.0f, 0.0f);
        batch->addMember(chicken);
    }
    return batch;
}

/*
 * Builds chicken waves as trees: a stream, batch or turning group on top, moving groups below it,
 * and chickens as the leaves. Flight paths begin at a place in the view and end at an offset
 * within the chicken's group, so the group's own motion carries the finished formation. The create
 * methods show the titles, fill the tree and return its top to the caller. Distances are scaled by
 * the frame's W, H and F, and a skin counter gives whole formations one skin where it is used.
 */
#include "campaign/ChickenFormations.h"

#include <cmath>

#include "campaign/GameController.h"
#include "campaign/WaveFrame.h"
#include "core/ErrorManager.h"
#include "core/MathConstants.h"
#include "enemies/Chicken.h"
#include "enemies/EnemyGroupBatch.h"
#include "enemies/EnemyGroupBezier.h"
#include "enemies/EnemyGroupStream.h"
#include "language/TextIds.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/AnimatorSpin.h"
#include "world/ReplicatedSpawn.h"
#include "world/SkinCounter.h"

namespace {

// Stands for no skin of the formation's own: formationChicken() then skips setSkin().
constexpr int kPlanetSkin = -1;

// A chicken that keeps upright, flies in the formation's skin (or keeps
// its planet's) and belongs to the group.
Chicken* formationChicken(const WaveFrame& frame, EnemyGroup& group, int skin) {
    Chicken* chicken = frame.chicken();
    chicken->setBank(true);
    if (skin != kPlanetSkin) chicken->setSkin(skin);
    group.addMember(chicken);
    return chicken;
}

// A plain group at a place of the view, set to the given motion.
EnemyGroup* plainGroup(const WaveFrame& frame, float x, float y) {
    auto* group = ReplicatedSpawn::make<EnemyGroup>();
    group->construct();
    ReplicatedSpawn::announce(group);
    group->_motion->setOutput(x, y, 0.0f, 0.0f, 0.0f);
    return group;
}

// The sign of the rate gives the sense of the turn: the huddles use 0.5, the carousel -1.
void spin(const WaveFrame& frame, EnemyGroup& group, float rate) {
    auto* step = ReplicatedSpawn::make<AnimatorSpin>();
    step->setSpin(0.0f, rate);
    WaveFrame::addStep(group, ReplicatedSpawn::announce(step));
}

// A flight from a point into a place of the formation.
void flyInto(const WaveFrame& frame, Chicken& chicken, float speed, float fromX, float fromY,
             float fromTX, float fromTY, float toX, float toY, float toTX, float toTY) {
    AnimatorPath* path = frame.path(speed, true);
    path->addPoint(fromX, fromY, 0.0f, fromTX, fromTY, 0.0f);
    path->addPoint(toX, toY, 0.0f, toTX, toTY, 0.0f);
    WaveFrame::joinFormation(chicken, path);
}

}  // namespace

EnemyGroupBatch* ChickenFormations::batch(int batchSize) const {
    auto* group = ReplicatedSpawn::make<EnemyGroupBatch>();
    group->setCount(batchSize);
    return ReplicatedSpawn::announce(group);
}

// Each squad holds six chickens, which end at (0, -50), (0, 50), (40, 0), (-40, 0), (80, 50) and
// (-80, 50) around the squad's centre while the squad itself moves down the view.
EnemyGroupStream* ChickenFormations::createReinforcements(int count, float speed) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVEREINFORCEMENTS);
    auto* stream = ReplicatedSpawn::make<EnemyGroupStream>();
    stream->setRelease(0.0, 3.0, 3.0);
    ReplicatedSpawn::announce(stream);
    for (int i = 0; i < count; ++i) {
        auto* squad = ReplicatedSpawn::make<EnemyGroup>();
        squad->construct();
        ReplicatedSpawn::announce(squad);
        // Taking off half the drawn range centres it: with W at 500 a draw of 0.4 gives x = -200.
        // The squad's move keeps this x, so it goes straight down.
        const float x = W * (_frame.getF(1.6f) - 0.8f);
        squad->_motion->setOutput(x, 1.1f * H, 0.0f, 0.0f, 0.0f);
        squad->_motion->setKillWhenDone(true);
        WaveFrame::addStep(*squad, _frame.moveTo(speed, false, x, -1.3f * H));
        // Two from above straight into the middle.
        for (const float y : {-50.0f, 50.0f}) {
            Chicken* chicken = formationChicken(_frame, *squad, kPlanetSkin);
            // The chicken bound for the lower place starts first in line with the higher speed;
            // the other begins 100 further up at 0.3 and so trails behind it.
            const bool bFirst = y < 0.0f;
            flyInto(_frame, *chicken, bFirst ? 0.4f : 0.3f, x, 1.2f * H + (bFirst ? 0.0f : 100.0f),
                    0.0f, -200.0f, 0.0f, y, 0.0f, -2.0f);
        }
        // Four rising up the sides, then closing in.
        for (int j = 0; j < 2; ++j) {
            for (const float side : {1.0f, -1.0f}) {
                Chicken* chicken = formationChicken(_frame, *squad, kPlanetSkin);
                const float x0 = 0.9f * W * side;
                const float y0 = -100.0f * float(j);
                AnimatorPath* rise = _frame.path(0.75f, true);
                rise->addPoint(x0, -1.1f * H + y0, 0.0f, 0.0f, 200.0f, 0.0f);
                rise->addPoint(x0, y0, 0.0f, 0.0f, 200.0f, 0.0f);
                WaveFrame::addStep(*chicken, rise);
                // The second path starts at the very point and with the same upward tangent with
                // which the rise ended, so the chicken goes from one to the other without a jump
                // or a kink. The rise has to be added first for that.
                flyInto(_frame, *chicken, 0.75f - 0.1f * float(j), x0, y0, 0.0f, 200.0f,
                        40.0f * float(j + 1) * side, 50.0f * float(j), 0.0f, -2.0f);
            }
        }
        stream->addMember(squad);
    }
    return stream;
}

// Sweeps an angle over the rows and lets it set both the place and the size of each row. With five
// rows and a range of pi, row 0 has angle 0, x = 0.8 W and one chicken, and row 2 has a quarter
// turn, x near 0 and four chickens.
EnemyGroupStream* ChickenFormations::createChickenWave(int count, float separation, float speed,
                                                       float angleRange) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVECHICKENWAVE);
    auto* stream = ReplicatedSpawn::make<EnemyGroupStream>();
    stream->setRelease(0.0, separation, separation);
    ReplicatedSpawn::announce(stream);
    // A single row starts the sweep rather than dividing by zero.
    const float steps = float(count > 1 ? count - 1 : 1);
    for (int i = 0; i < count; ++i) {
        const double a = double(float(i) / steps) * angleRange;
        const float x = float(0.8f * W * std::cos(a));
        EnemyGroup* row = plainGroup(_frame, x, 1.1f * H);
        row->_motion->setKillWhenDone(true);
        WaveFrame::addStep(*row, _frame.moveTo(speed, false, x, -1.1f * H));
        // The sine's size lies between 0 and 1, so the cut-off sum runs from 1 to 4 and no row is
        // empty.
        const int n = int(std::fabs(std::sin(a)) * 3.2 + 1.0);
        for (int k = 0; k < n; ++k) {
            Chicken* chicken = _frame.chicken();
            row->addMember(chicken);
            chicken->setBank(true);
            // Centres the row on its group, 70 apart: four chickens stand at -105, -35, 35 and
            // 105.
            const float place = (float(k) - float(n - 1) / 2.0f) * 70.0f;
            // These chickens get their places at once, without a path to fly; the row's own move
            // brings them into the view.
            chicken->_motion->setOutput(place, 0.0f, 0.0f, float(a + kPiDouble), 1.0f);
        }
        stream->addMember(row);
    }
    return stream;
}

EnemyGroupBatch* ChickenFormations::createChickenHuddle(int count, int batchSize, int perHuddle,
                                                        float radius) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    const float F = float(_frame.F);
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVEHUDDLE);
    EnemyGroupBatch* top = batch(batchSize);
    SkinCounter skins;
    for (int i = 0; i < count; ++i) {
        auto* huddle = ReplicatedSpawn::make<EnemyGroup>();
        huddle->construct();
        ReplicatedSpawn::announce(huddle);
        spin(_frame, *huddle, 0.5f);
        const float gx = W * (_frame.getF(1.5f) - 0.75f);
        // The range reaches from a quarter of H below the middle to three quarters above it, which
        // keeps huddles out of the lowest part of the view.
        const float gy = H * (_frame.getF(1.0f) - 0.25f);
        huddle->_motion->setOutput(gx, gy, 0.0f, 0.0f, 0.0f);
        // With eight chickens the halves enter at 1.1, 0.55, 0, -0.55 and then -1.1, -0.55, 0,
        // 0.55 times F. A single chicken makes this half zero, but then only the second branch
        // runs and divides by one.
        const int half = perHuddle / 2;
        for (int j = 0; j < perHuddle; ++j) {
            const float a = float(j) / float(perHuddle) * kTwoPi;
            Chicken* chicken = formationChicken(_frame, *huddle, skins.skin());
            // The first half enters from right to left, the second from
            // left to right.
            const float v = j < half ? 1.1f - 2.2f * float(j) / float(half)
                                     : 2.2f * float(j - half) / float(perHuddle - half) - 1.1f;
            // The places lie evenly on a circle, and the end tangent at a + pi points to its
            // centre, so each chicken arrives flying inward.
            flyInto(_frame, *chicken, 0.35f, v * F, 1.1f * H, 200.0f * v, -200.0f,
                    radius * std::cos(a), radius * std::sin(a), 200.0f * std::cos(a + kPi),
                    200.0f * std::sin(a + kPi));
        }
        top->addMember(huddle);
        // Stepping after the huddle and not after each chicken keeps a huddle in one skin.
        skins.step();
    }
    return top;
}

EnemyGroup* ChickenFormations::wanderingFormation(int index, float speed) const {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    auto* formation = ReplicatedSpawn::make<EnemyGroupBezier>();
    formation->setPath(speed, false, 200.0f, -0.8f * W, 0.8f * W, -0.1f * H, 0.75f * H);
    ReplicatedSpawn::announce(formation);
    // Formations start in three columns by turns: index 0 at -0.75 W, 1 in the middle, 2 at 0.75
    // W, and index 3 on the left again. The heading is drawn at random, so those sharing a column
    // need not set off the same way.
    const float x = -0.75f * W + float(index % 3) * 0.75f * W;
    formation->_motion->setOutput(x, 0.5f * H, 0.0f, _frame.getF(kTwoPi), 0.0f);
    return formation;
}

EnemyGroupBatch* ChickenFormations::createSquareDancing(int count, int batchSize, float speed,
                                                        int columns, int rows) {
    const float H = float(_frame.H);
    const float F = float(_frame.F);
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVESQUAREDANCING);
    EnemyGroupBatch* top = batch(batchSize);
    SkinCounter skins;
    // A single row or column sits on the grid's first line rather than
    // dividing by zero.
    const float rowSteps = float(rows > 1 ? rows - 1 : 1);
    const float columnSteps = float(columns > 1 ? columns - 1 : 1);
    for (int i = 0; i < count; ++i) {
        EnemyGroup* formation = wanderingFormation(i, speed);
        for (int r = 0; r < rows; ++r) {
            // Runs from 1 for the first row to -1 for the last, so three rows get 1, 0 and -1; cf
            // does the same for the columns from left to right.
            const float rf = 1.0f - 2.0f * float(r) / rowSteps;
            for (int k = 0; k < columns; ++k) {
                const float cf = 2.0f * float(k) / columnSteps - 1.0f;
                Chicken* chicken = formationChicken(_frame, *formation, skins.skin());
                // Adding both factors slants the entry, shifting each row sideways against the
                // next. The last row starts lowest and row 0 highest, 100 apart, so the bottom of
                // the square fills first. The end tangent points to the middle column.
                flyInto(_frame, *chicken, 0.35f, (cf + rf) * F, 1.1f * H + float(rows - r) * 100.0f,
                        0.0f, 0.0f, 20.0f * float(columns) * cf, 20.0f * float(rows) * rf,
                        -200.0f * cf, 0.0f);
            }
        }
        top->addMember(formation);
        skins.step();
    }
    return top;
}

EnemyGroupBatch* ChickenFormations::createChickenGeometry(int count, int batchSize, float speed) {
    // The entry is a place in the view, at or above its top; x and y are the chicken's offset
    // within the formation.
    struct Place {
        float entryX;
        float entryY;
        float x;
        float y;
    };
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    // A triangle pointing up: rows of one, two and three.
    const Place places[] = {
        {0.0f, 1.5f * H, 0.0f, 60.0f},     {-0.5f * W, 1.1f * H, -40.0f, 0.0f},
        {0.5f * W, 1.1f * H, 40.0f, 0.0f}, {-1.1f * W, 1.1f * H, -80.0f, -60.0f},
        {0.0f, 1.1f * H, 0.0f, -60.0f},    {1.1f * W, 1.1f * H, 80.0f, -60.0f}};
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVEGEOMETRY);
    EnemyGroupBatch* top = batch(batchSize);
    SkinCounter skins;
    for (int i = 0; i < count; ++i) {
        EnemyGroup* formation = wanderingFormation(i, speed);
        for (const Place& place : places) {
            Chicken* chicken = formationChicken(_frame, *formation, skins.skin());
            // Each chicken starts downward and ends upward, so it dips and swings up into its
            // corner of the triangle.
            flyInto(_frame, *chicken, 0.5f, place.entryX, place.entryY, 0.0f, -200.0f, place.x,
                    place.y, 0.0f, 200.0f);
        }
        top->addMember(formation);
        skins.step();
    }
    return top;
}

// Makes no formation of its own: it sets two zones mirrored about the middle and leaves the
// chickens to the controller's batch.
EnemyGroupBatch* ChickenFormations::createTerminators(int count, int batchSize) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    _frame.title(MESSENGER_TITLE, TEXT_WAVETERMINATORS);
    _frame.title(MESSENGER_TITLE_BELOW, TEXT_WAVETERMINATORSB);
    _frame.zone(-0.5f * W, -0.8f * H, 0.45f * W, false);
    _frame.zone(0.5f * W, -0.8f * H, 0.45f * W, false);
    return _frame.controller().createChickenBatch(count, batchSize);
}

// Builds rings about one centre that turn together, since the spin sits on the carousel above them
// all. Ring i has radius 100 + 50 i and 8 + 4 i chickens: 8 at 100, 12 at 150, 16 at 200 and 20 at
// 250.
EnemyGroup* ChickenFormations::createGreatBall(int circles, int refills) {
    struct Ring {
        float entryX;
        float entryY;
        float tangentX;
        float tangentY;
    };
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    // One row for each ring, picked by the ring's index. The table ends at four, which is the
    // bound the assertion below holds the circles to; a fifth ring needs a row here as well.
    const Ring rings[] = {{1.1f * W, 0.0f, -200.0f, 200.0f},
                          {-1.1f * W, 0.0f, 200.0f, 200.0f},
                          {1.1f * W, 1.1f * H, -200.0f, 200.0f},
                          {1.1f * W, 1.1f * H, 200.0f, 200.0f}};
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVECAROUSEL);
    EnemyGroup* carousel = plainGroup(_frame, 0.0f, 50.0f);
    spin(_frame, *carousel, -1.0f);
    // The report names the statement as written here.
    // clang-format off
    JEX_ASSERT(circles<=4);
    // clang-format on
    for (int i = 0; i < circles; ++i) {
        const Ring& ring = rings[i];
        const float radius = 100.0f + 50.0f * float(i);
        const int n = 8 + 4 * i;
        EnemyGroupBatch* ringBatch = batch(1);
        carousel->addMember(ringBatch);
        // Every refill is a complete stream with all the ring's chickens, and they share a batch
        // with a count of one. With no refills the ring's batch stays empty.
        for (int refill = 0; refill < refills; ++refill) {
            auto* stream = ReplicatedSpawn::make<EnemyGroupStream>();
            stream->setRelease(2.0 * i, 0.25, 0.25);
            ReplicatedSpawn::announce(stream);
            ringBatch->addMember(stream);
            for (int k = 0; k < n; ++k) {
                float a = float(k) / float(n) * kTwoPi;
                if (a >= kTwoPi) a -= kTwoPi;
                Chicken* chicken = _frame.chicken();
                chicken->setBank(true);
                // The skin depends on the ring alone, 0, 3, 6 or 9, so refills look like the
                // chickens they follow.
                chicken->setSkin(3 * i);
                stream->addMember(chicken);
                const float x = radius * std::cos(a);
                const float y = radius * std::sin(a);
                // The place serves as the end tangent too, so a chicken arrives flying outward
                // from the centre, with a longer tangent on the wider rings.
                flyInto(_frame, *chicken, 0.5f, ring.entryX, ring.entryY, ring.tangentX,
                        ring.tangentY, x, y, x, y);
            }
        }
    }
    return carousel;
}

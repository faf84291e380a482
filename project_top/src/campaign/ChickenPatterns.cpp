/*
 * Builds three flight patterns as trees of groups: a batch on top, streams below it and chickens
 * at the leaves, with one animator path per chicken. A builder shows its titles first, then makes
 * the batch, and adds a stream to its parent before filling it with chickens. One set of path
 * points serves several streams, because the builders multiply x and y by plus or minus one. The
 * finished batch goes back to the caller, which has to give it a place in the wave.
 */
#include "campaign/ChickenPatterns.h"

#include "campaign/WaveFrame.h"
#include "enemies/Chicken.h"
#include "enemies/EnemyGroupBatch.h"
#include "enemies/EnemyGroupStream.h"
#include "language/TextIds.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/ReplicatedSpawn.h"

namespace {

// Mirror factors of 1 or -1 that reflect one set of path points. With x = -1 a point at 0.5 W
// moves to -0.5 W, and its x tangent turns round with it.
struct Signs {
    float x;
    float y;
};

// A stream of chickens 0.25 s apart, queued in the batch before it fills.
EnemyGroupStream* pacedStream(const WaveFrame& frame, double initialDelay) {
    auto* stream = ReplicatedSpawn::make<EnemyGroupStream>();
    // The first time is the wait before the stream starts; createChickenHarmonics uses it to
    // stagger its lines.
    stream->setRelease(initialDelay, 0.25, 0.25);
    return ReplicatedSpawn::announce(stream);
}

// A chicken that is gone when its path ends.
Chicken* passingChicken(const WaveFrame& frame) {
    Chicken* chicken = frame.chicken();
    chicken->_motion->setKillWhenDone(true);
    return chicken;
}

}  // namespace

EnemyGroupBatch* ChickenPatterns::batchOfOne() const {
    auto* batch = ReplicatedSpawn::make<EnemyGroupBatch>();
    // With one member in play, the next stream waits until the current one is gone.
    batch->setCount(1);
    return ReplicatedSpawn::announce(batch);
}

EnemyGroupBatch* ChickenPatterns::createChickenAcrobatics(int count, float speed, bool flipX,
                                                          bool flipY) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVEACROBATICS);
    EnemyGroupBatch* batch = batchOfOne();
    const float dx = flipX && flipY ? 50.0f : 0.0f;
    // The corners are visited in a ring. Flipping both axes gives the same four corners but starts
    // at the opposite one: (1, 1) becomes (-1, -1). The loop variable is a copy, so the flips
    // below may change it.
    for (Signs s : {Signs{1, 1}, Signs{1, -1}, Signs{-1, -1}, Signs{-1, 1}}) {
        if (flipX) s.x = -s.x;
        if (flipY) s.y = -s.y;
        EnemyGroupStream* stream = pacedStream(_frame, 0.0);
        batch->addMember(stream);
        for (int i = 0; i < count; ++i) {
            Chicken* chicken = passingChicken(_frame);
            // The leaders of a stream wear their own colours.
            chicken->setSkin(i == 0 ? 15 : i == 1 ? 18 : 0);
            stream->addMember(chicken);
            AnimatorPath* path = _frame.path(speed, false);
            // A point is a position followed by a tangent. The second three points are the first
            // three reflected through the centre in reverse order, so the way out mirrors the way
            // in: for signs (1, 1) it enters at (1.1 W, 1.1 H) and leaves at (-1.1 W, -1.1 H).
            path->addPoint(1.1f * W * s.x + dx, 1.1f * H * s.y, 0.0f, -200.0f * s.x, -200.0f * s.y,
                           0.0f);
            path->addPoint(-0.5f * W * s.x + dx, 0.0f, 0.0f, -200.0f * s.x, 0.0f, 0.0f);
            path->addPoint(-0.5f * W * s.x + dx, 0.75f * H * s.y, 0.0f, 200.0f * s.x, 0.0f, 0.0f);
            path->addPoint(0.5f * W * s.x + dx, -0.75f * H * s.y, 0.0f, 200.0f * s.x, 0.0f, 0.0f);
            path->addPoint(0.5f * W * s.x + dx, 0.0f, 0.0f, -200.0f * s.x, 0.0f, 0.0f);
            path->addPoint(-1.1f * W * s.x + dx, -1.1f * H * s.y, 0.0f, -200.0f * s.x,
                           -200.0f * s.y, 0.0f);
            WaveFrame::addStep(*chicken, path);
        }
    }
    return batch;
}

EnemyGroupBatch* ChickenPatterns::createSurrounded(int count, float speed) {
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVESURROUNDED);
    _frame.zone(0.0f, 0.0f, 100.0f, true);
    EnemyGroupBatch* batch = batchOfOne();
    for (const Signs s : {Signs{1, 1}, Signs{1, -1}, Signs{-1, 1}, Signs{-1, -1}}) {
        EnemyGroupStream* stream = pacedStream(_frame, 0.0);
        batch->addMember(stream);
        for (int i = 0; i < count; ++i) {
            Chicken* chicken = passingChicken(_frame);
            stream->addMember(chicken);
            AnimatorPath* path = _frame.path(speed, false);
            path->addPoint(-1.1f * W * s.x, 0.8f * H * s.y, 0.0f, 0.0f, 0.0f, 0.0f);
            // The x tangent changes sign between top and bottom, which bends the straight drop
            // into half a loop. Heights of 0.8, 0.65 and 0.5 H with tangents of 400, 300 and 200
            // shrink the loops.
            path->addPoint(0.0f, 0.8f * H * s.y, 0.0f, 400.0f * s.x, 0.0f, 0.0f);
            path->addPoint(0.0f, -0.8f * H * s.y, 0.0f, -400.0f * s.x, 0.0f, 0.0f);
            path->addPoint(0.0f, 0.65f * H * s.y, 0.0f, 300.0f * s.x, 0.0f, 0.0f);
            path->addPoint(0.0f, -0.65f * H * s.y, 0.0f, -300.0f * s.x, 0.0f, 0.0f);
            path->addPoint(0.0f, 0.5f * H * s.y, 0.0f, 200.0f * s.x, 0.0f, 0.0f);
            path->addPoint(1.1f * W * s.x, 0.5f * H * s.y, 0.0f, 0.0f, 0.0f, 0.0f);
            WaveFrame::addStep(*chicken, path);
        }
    }
    return batch;
}

EnemyGroupBatch* ChickenPatterns::createChickenHarmonics(int count) {
    constexpr int kLines = 4;
    constexpr int kPerLine = 12;
    const float W = float(_frame.W);
    const float H = float(_frame.H);
    _frame.waveTitle(MESSENGER_TITLE_ABOVE);
    _frame.title(MESSENGER_TITLE, TEXT_WAVEHARMONICS);
    _frame.zone(0.0f, -0.5f * H, 100.0f, true);
    EnemyGroupBatch* batch = batchOfOne();
    for (int i = 0; i < count; ++i) {
        auto* group = ReplicatedSpawn::make<EnemyGroup>();
        group->construct();
        ReplicatedSpawn::announce(group);
        batch->addMember(group);
        for (int j = 0; j < kLines; ++j) {
            // Even lines fly from left to right, odd ones from right to left.
            const float sign = j % 2 == 0 ? 1.0f : -1.0f;
            const float y0 = 100.0f * float(j);
            // Twelve chickens 0.25 s apart span 2.75 s, so a line is fully released before the
            // next one starts 3 s later.
            EnemyGroupStream* stream = pacedStream(_frame, 3.0 * j);
            group->addMember(stream);
            for (int k = 0; k < kPerLine; ++k) {
                Chicken* chicken = _frame.chicken();
                chicken->setBank(true);
                chicken->_motion->setKillWhenDone(true);
                stream->addMember(chicken);
                AnimatorPath* path = _frame.path(0.2f, true);
                const float tangent = 55.0f * sign;
                path->addPoint(-1.1f * W * sign, y0, 0.0f, tangent, 0.0f, 0.0f);
                path->addPoint(-0.5f * W * sign, y0 - 0.8f * H, 0.0f, tangent, 0.0f, 0.0f);
                path->addPoint(0.0f, y0 + 0.25f * H, 0.0f, tangent, 0.0f, 0.0f);
                path->addPoint(0.5f * W * sign, y0 - 0.8f * H, 0.0f, tangent, 0.0f, 0.0f);
                path->addPoint(1.1f * W * sign, y0, 0.0f, tangent, 0.0f, 0.0f);
                WaveFrame::addStep(*chicken, path);
            }
        }
    }
    return batch;
}

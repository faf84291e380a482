#pragma once

class EnemyGroupBatch;
class WaveFrame;

// Chickens that fly a path pattern through the view and are gone at its
// end: acrobatics, encirclement and harmonics. Each returns a batch of one
// that lets its streams fly one after another.
class ChickenPatterns {
public:
    explicit ChickenPatterns(const WaveFrame& frame) : _frame(frame) {}

    // Four streams, corner to opposite corner through two loops; flipX and
    // flipY mirror the corners, and both together shift the pattern 50
    // units to the right.
    EnemyGroupBatch* createChickenAcrobatics(int count, float speed, bool flipX, bool flipY);
    // Four streams circling the centre in shrinking loops around a safe zone.
    EnemyGroupBatch* createSurrounded(int count, float speed);
    // count groups of four delayed streams of twelve chickens, each line
    // dipping twice toward a safe zone low in the view.
    EnemyGroupBatch* createChickenHarmonics(int count);

private:
    EnemyGroupBatch* batchOfOne() const;

    const WaveFrame& _frame;
};

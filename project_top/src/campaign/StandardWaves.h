#pragma once

class EnemyGroup;
class EnemyGroupBatch;
class WaveFrame;

// The formations of the standard waves: 32 chickens fly into an 8 x 4 grid
// that sways sideways for the rest of its life. The classic invasion fills
// it from one stream, the row and column invasions fill each row or column
// several times over, each filling in the next skin. Also the batch of
// wandering chickens that wait on the screen edge.
class StandardWaves {
public:
    explicit StandardWaves(const WaveFrame& frame) : _frame(frame) {}

    // Enters low from the left (the right when mirrored).
    EnemyGroup* createClassicInvasion(bool bMirrored);
    // Each of the four rows filled streamsPerRow times, from alternate sides.
    EnemyGroup* createRowInvasion(int streamsPerRow);
    // Each of the eight columns filled streamsPerColumn times, inner ones first.
    EnemyGroup* createColumnInvasion(int streamsPerColumn);
    // count wandering chickens at random points just outside the view,
    // batchSize of them in play at a time.
    EnemyGroupBatch* createChickenBatch(int count, int batchSize);

private:
    // A group at the origin that sways to (firstX, 0), then to -firstX,
    // and again, for ever.
    EnemyGroup* swayingGroup(float firstX) const;

    const WaveFrame& _frame;
};

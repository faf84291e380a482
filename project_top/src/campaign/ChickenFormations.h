#pragma once

class EnemyGroup;
class EnemyGroupBatch;
class EnemyGroupStream;
class WaveFrame;

// Chickens that fly into formations and stay there until shot: squads,
// rows, huddles, wandering grids and triangles, terminators and the
// carousel. Each shows its titles, builds its tree of groups and returns
// the top group.
class ChickenFormations {
public:
    explicit ChickenFormations(const WaveFrame& frame) : _frame(frame) {}

    // Squads of six flying straight down, released every 3 seconds.
    EnemyGroupStream* createReinforcements(int count, float speed);
    // Rows of one to four chickens descending one after another; their x
    // and width follow the cosine and sine of an angle that sweeps
    // angleRange. Needs count of at least 2 to sweep.
    EnemyGroupStream* createChickenWave(int count, float separation, float speed, float angleRange);
    // Spinning rings of perHuddle chickens around random centres,
    // batchSize in play at a time.
    EnemyGroupBatch* createChickenHuddle(int count, int batchSize, int perHuddle, float radius);
    // Wandering grids of columns by rows chickens, batchSize at a time.
    EnemyGroupBatch* createSquareDancing(int count, int batchSize, float speed, int columns,
                                         int rows);
    // Wandering triangles of six chickens, batchSize at a time.
    EnemyGroupBatch* createChickenGeometry(int count, int batchSize, float speed);
    // Wandering chickens from the screen edge, batchSize at a time.
    EnemyGroupBatch* createTerminators(int count, int batchSize);
    // A clockwise carousel of up to four rings filled from the inside out,
    // each ring refilled refills times; more than 4 circles is fatal.
    EnemyGroup* createGreatBall(int circles, int refills);

private:
    EnemyGroupBatch* batch(int batchSize) const;
    // A wandering formation set off from the left, centre or right.
    EnemyGroup* wanderingFormation(int index, float speed) const;

    const WaveFrame& _frame;
};

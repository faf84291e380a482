#pragma once

class EnemyGroup;
class WaveFrame;

// The campaign's 121 waves: which kind each one is, and for the forty waves
// built by a named generator, the generator calls with their arguments.
// The prologue is wave 0; planet p (1 to 12) holds waves 1 + 10 (p - 1) to
// 10 p.
class WaveTable {
public:
    enum WaveKind {
        WAVE_BOSS,
        WAVE_COMET,
        WAVE_METEOR,
        WAVE_BONUS,
        WAVE_STANDARD,
        WAVE_ASTEROIDS,
        // The asteroid wave that stays empty.
        WAVE_CLOSED,
        WAVE_GENERATOR,
    };

    // One generator call of a wave: the name and the call, which returns
    // the group to queue in the wave's stream.
    struct Row {
        int wave;
        const char* generator;
        EnemyGroup* (*build)(const WaveFrame& frame);
    };

    static constexpr int CLOSED_WAVE = 16;

    // The kind of the wave; wavesInPlanet is the planet's number of waves.
    static WaveKind kindOf(int planet, int waveInPlanet, int wavesInPlanet);
    static int waveNumber(int planet, int waveInPlanet);

    // The calls of the wave in order: two for waves 35 and 115, one for the
    // other generator waves, none for the rest. Returns the count and
    // points first at the first row.
    static int rowsOf(int wave, const Row*& first);
};

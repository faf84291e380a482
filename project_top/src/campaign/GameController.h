#pragma once

#include <array>
#include <cstdint>

#include "core/GuardedInt.h"
#include "core/MemberContainer.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "gfx/Context.h"
#include "shell/CareerStats.h"
#include "world/PlayField.h"

class ContextBackground;
class ContextBlender;
class ContextHud;
class EnemyGroupBatch;
class EnemyGroupStream;
class GameObject;
class PlayerInfo;
class SoundStream;

// The replicated controller of one game: every role holds a copy as a child
// of the root object. It owns the in-game picture (background, play field
// with its eight layers, HUD), the circle lists that collisions walk, the
// statistics of the wave, the planet and the game, the campaign counters,
// and the campaign's state machine. The server decides every state change;
// each peer runs the same entry actions, so the objects made there get the
// same UIDs everywhere. The objects in play reach it as their PlayField.
class GameController : public Context, public PlayField {
    JEX_DECLARE_CLASS()

public:
    enum GameControllerState {
        STATE_IDLE = 0,
        STATE_INTRO = 1,
        STATE_PLANET_SCENE = 2,
        STATE_APPROACH = 3,
        STATE_PLANET_TITLE = 4,
        STATE_WAVE_START = 5,
        STATE_WAVE_HINT = 6,
        STATE_WAVE_RUNNING = 7,
        STATE_WAVE_CLEARED = 8,
        STATE_SAVE_POINT = 9,
        STATE_PLANET_CLEAR = 10,
        STATE_HYPERSPACE = 11,
        STATE_FADE_TO_SCENE = 12,
        STATE_GAME_OVER = 13,
        STATE_GAME_OVER_SCREEN = 14,
        STATE_VICTORY = 15,
        // The ending's story scenes; the game ends when they close.
        STATE_ENDING = 16,
        STATE_FADE_TO_END = 17,
        STATE_END = 18,
    };

    enum MusicTrack {
        MUSIC_NONE = 0,
        MUSIC_GAME1 = 1,
        MUSIC_GAME2 = 2,
        MUSIC_GAME3 = 3,
        MUSIC_BOSSFIGHT = 4,
        MUSIC_YOLK = 5,
        MUSIC_WIN = 6,
        MUSIC_THEME = 7,
    };

    enum SaveType { SAVE_WAVE = 0, SAVE_PLANET = 1 };

    static constexpr int MAX_DIFFICULTY = 2;
    static constexpr int PLANET_COUNT = 13;
    static constexpr int MAX_WAVE_IN_PLANET = 9;
    static constexpr int LAST_WAVE = 121;
    static constexpr int CAMPAIGN_WAVES = 120;
    static constexpr int MAX_MESSAGE = 256;
    static constexpr int MEDAL_BONUS = 11;
    static constexpr int CHARITY_BONUS = 7;
    static constexpr int CLEAN_SWEEP_BONUS = 9;

    // The current role's game controller; fatal when there is none.
    static GameController* current();

    GameController();
    // Stops every sound and the music first.
    ~GameController() override;

    // The children, the state machine, the contexts and layers, the counters,
    // the music and the wave's health and damage totals. Values read from a
    // peer are range-checked: one outside its range fails the packet.
    void serializeState(Packet& packet) override;
    // A client that plays music starts the current track.
    void netPostReplicate() override;
    // The server's checks that end a wave or the game, then the children and
    // the state timer, then the circle lists drop entries whose circle went.
    void tickContents(double t, double dt) override;
    // A second local player draws only its HUD; the debug overlay on top.
    void drawContents() override;
    // Sets the new state on every peer, then runs its entry everywhere.
    void onStateChange() override;

    // The controller's part of a saved game: counters, difficulty, progress,
    // cheat count and, for a wave checkpoint, the planet and game statistics.
    // Read values out of range fail the packet.
    virtual void serializeSavegame(int saveType, Packet& packet);
    // The entry actions of the current state, on every peer.
    virtual void local_onStateChange();

    // Senders of the replicated calls, and their bodies.
    void construct();
    void local_construct();
    void createZone(Vec3 center, float radius, bool bIsSafeZone);
    void local_createZone(Vec3 center, float radius, bool bIsSafeZone);
    void shake(float magnitude, float duration) override;
    void local_shake(float magnitude, float duration);
    void damageAllEnemies(GameObject* fromObject, int amount, int damageType,
                          Vec3 location) override;
    void local_damageAllEnemies(GameObject* fromObject, int amount, int damageType, Vec3 location);
    void sendStateChange();
    void setMusic(int track);
    void local_setMusic(int track);
    void fadeOutMusic(float duration);
    void local_fadeOutMusic(float duration);
    void setMessage(int messengerI, int textID, const UString& message, float duration);
    void local_setMessage(int messengerI, int textID, UString message, float duration);
    void setHostMessage(uint32_t hostUID, int messengerI, int textID, const UString& message,
                        float duration) override;
    void local_setHostMessage(uint32_t hostUID, int messengerI, int textID, UString message,
                              float duration);

    // Help texts of a solo game with in-game help on: line 8, and line 9
    // when the second text is given.
    void setTwoLineMessage(int textA, const UString& stringA, int textB, const UString& stringB,
                           double duration);
    // A speech bubble over the solo player's ship; nothing in other games.
    void playerSay(int textID, const UString& message, double duration);
    // The music stream of a track (a required resource), null for none.
    static SoundStream* musicEnum2SoundStream(int track);

    // Asks for a state change after delay seconds (see onStateChange).
    void gotoState(int newState, double delay);
    bool isProgressIndicatorVisible() const;
    // Every layer is there: the controller has been constructed or has its
    // state.
    bool hasLayers() const;
    // Whether the controller or a part it holds by plain pointer for the
    // whole session (background, play field, HUD, layers) is owned by the
    // subtree (see JexBase::isOwnedBy), its top object counted only withSelf.
    bool hasPartWithin(const JexBase& subtree, bool withSelf) const;
    // Where the controller places the part for the session: the background,
    // play field and HUD under itself, the layers under the play field; null
    // for anything that is not its part.
    const JexBase* placeOfPart(const JexBase& object) const;
    bool isInGameHelpOn() const;
    bool isWaveRunning() const override;
    float hyperspaceLevel() const override;

    // Server of a solo game only: medals at a save point, the end-of-game
    // record, and the unlockable features that a won campaign earns (given
    // on entering the victory state).
    void awardMedals(bool bPlanetDone);
    void recordGameEnd(bool bCompleted);
    void awardUnlockables();

    // The spawners of the wave kinds, run on every peer at the wave's start:
    // each fills the wave's stream, which lets its members into play one
    // after another. spawnWave covers the standard, asteroid and named
    // generator waves.
    void spawnWave(EnemyGroupStream* stream);
    void spawnStandardWave(EnemyGroupStream* stream);
    void spawnBossWave(EnemyGroupStream* stream);
    void spawnCometWave(EnemyGroupStream* stream);
    void spawnMeteorWave(EnemyGroupStream* stream);
    void spawnBonusWave(EnemyGroupStream* stream);

    // Builders that other waves and the bosses share; each returns a new
    // group that the caller queues somewhere.
    // count wandering chickens waiting just outside the view, batchSize of
    // them in play at a time.
    EnemyGroupBatch* createChickenBatch(int count, int batchSize);
    void addChickenBatch(int count, int batchSize) override;
    EnemyGroupStream* spawnAsteroidField(int type, int count, float direction, float speedMin,
                                         float speedMax, double span);
    EnemyGroupStream* createComets(int count, float speed, float scaleMin, float scaleMax,
                                   double span);
    EnemyGroupStream* createSleighs(int count, float direction, float speedMin, float speedMax,
                                    double span);

    ContextBackground* background = nullptr;
    ContextBlender* playField = nullptr;
    ContextHud* hud = nullptr;
    // The layers; each is a registered plain container, child of playField
    // in drawing order: collectibles, enemy shots, low effects, wave, player
    // shots, mid effects, ships, top effects.
    JexBase* enemyShotLayer = nullptr;
    JexBase* collectibleLayer = nullptr;
    JexBase* lowEffectLayer = nullptr;
    JexBase* waveLayer = nullptr;
    JexBase* playerShotLayer = nullptr;
    JexBase* midEffectLayer = nullptr;
    JexBase* shipLayer = nullptr;
    JexBase* topEffectLayer = nullptr;

    // Entries that refer to the hit circles of every enemy and of every
    // player ship; local to each peer, never registered.
    MemberContainer enemyCircles{this};
    MemberContainer shipCircles{this};

    CareerStats waveStats;
    CareerStats planetStats;
    CareerStats gameStats;

    int32_t wave = 0;
    int32_t planet = 0;
    int32_t waveInPlanet = 0;
    int32_t difficulty = 0;
    float gameProgress = 0.0f;
    float planetProgress = 0.0f;
    int32_t _currentMusic = MUSIC_NONE;
    GuardedInt cheatCounter;
    int32_t wavesPerPlanet[PLANET_COUNT] = {1, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

private:
    static constexpr int LAYER_COUNT = 8;

    // The layers in drawing order; null where there is none yet.
    std::array<JexBase*, LAYER_COUNT> layers() const;
    // Some part is there: the controller was constructed or has its state.
    bool hasAnyPart() const;
    // As a state read from a server must leave them: every part there, each
    // its own object; the background, play field and HUD the controller's
    // children, the layers plain containers under the play field or not
    // placed yet.
    bool hasPartsInPlace() const;
    JexBase* createLayer();
    void restoreSavedGame();
    void tickServerChecks(double dt);
    void purgeCircles(JexBase& list);
    void drawDebugOverlay();
    void playMusic(int track) const;
    int waveCount() const;
    bool isPlanetsLastWave() const;

    // Entry actions by state.
    void openOverlay(int type);
    void enterPlanetScene();
    void enterApproach();
    void enterPlanetTitle();
    void enterWaveStart();
    // The points scored since the last save point join the planet's and the
    // game's statistics; the wave's start from zero.
    void countPointsSinceSavePoint();
    void topUpPowerLevels();
    void spawnWaveByKind(EnemyGroupStream* stream);
    void spawnAsteroidWave(EnemyGroupStream* stream);
    void enterWaveHint();
    void enterWaveCleared();
    void enterSavePoint();
    void writeCheckpoint(int saveType);
    void enterPlanetClear();
    void enterHyperspace();
    void enterGameOverScreen();
    void showGameOverTip();
    void fadeScreenOut();

    void setVelocity(float y, bool bHyperspace);
    void playNamedSound(const char* name) const;
};

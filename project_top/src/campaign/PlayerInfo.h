#pragma once

#include <cstdint>

#include "campaign/PlayerControls.h"
#include "core/GuardedPeerInt.h"
#include "core/JexBase.h"
#include "core/ObjectRef.h"
#include "core/UColor.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "players/PointerHistory.h"

class PlayerObject;

// The replicated record of one player of a session: whose host it belongs
// to, the player's number and name, the counters the HUD shows (score, lives,
// food, missiles, next extra life), the owner's input as the server last
// received it, the ping of the owner's link, the kill chain and a reference
// to the player's ship, which the record creates and releases. The server
// creates one per joining host; every peer holds a copy.
//
// On the owning client the record also takes the controls that the root
// object reads for it every frame (the bound keys, the mouse and the
// joystick), moves a local pointer, and follows it one ping behind with a
// delayed pointer that the ship flies by; at every network tick it sends the
// input to the server.
class PlayerInfo : public JexBase {
    JEX_DECLARE_CLASS()

public:
    // Player numbers go from 0 to MAX_PLAYERS - 1: a session holds at most
    // four players.
    static constexpr int MAX_PLAYERS = 4;
    static constexpr int MAX_NAME = 32;
    static constexpr int MAX_CHAT_MESSAGE = 40;
    static constexpr int START_LIVES = 5;
    static constexpr int FOOD_PER_MISSILE = 50;
    static constexpr int MAX_MISSILES = 99;
    // The points between two extra lives at each difficulty.
    static constexpr int EXTRA_LIFE_STEPS[3] = {1000000, 3000000, 10000000};
    // The longest ping the delayed pointer lags behind by: a slower link
    // would only make the ship trail further behind its player.
    static constexpr double MAX_PING = 1.0;
    // A kill more than this long after the previous one starts a new chain.
    static constexpr double KILL_CHAIN_GAP = 1.0;

    enum Bonus {
        BONUS_PECKING_ORDER,
        BONUS_EXTRA_LIFE,
        BONUS_EXTRA_MISSILE,
        BONUS_MAX_POWER,
        BONUS_WEAPON_SWITCH,
        BONUS_FIREPOWER,
        BONUS_MULTIKILL,
        BONUS_CHARITY,
        BONUS_SUPER_SIZE,
        BONUS_CLEAN_SWEEP,
        BONUS_EARLY_BIRD,
        BONUS_MEDALS,
        BONUS_COUNT
    };

    PlayerInfo();
    // Server: the ship, then the record, each on every peer by the server's
    // own delete. The record does not end its ship when it goes: the ship
    // lives in the ship layer, which owns it, and a record that a peer's
    // message deleted leaves a ship without an owner, which stays still.
    void releaseWithShip();

    // The server's half (kill chains, pointer and ping broadcasts, the end
    // of the one-frame input values), then the owning client's input. No
    // children, no state machine.
    void tick(double t, double dt) override;
    // Identity, ship and counters. A player number or a name that a peer
    // sends out of its range fails the packet or is cut to its limit.
    void serializeState(Packet& packet) override;
    // The player's part of a solo game's saved game: the counters (wave
    // checkpoints only), then the ship's part. Reading sends the resulting
    // counters to every peer; a part that does not read cleanly changes
    // nothing.
    virtual void serializeSavegame(int saveType, Packet& packet);

    // Senders of the record's remote calls.
    void construct(uint32_t ownerHostUID, int playerID, const UString& playerName);
    void setInput(Vec3 pointerPos, Vec3 mouseDelta, bool bFireDown, bool bAltFireDown, int key,
                  char ascii, bool bStill);
    // A line of chat from the owning client. The server shows it on every
    // client, with a beep, only when the host that sent it owns the record.
    void sendChatMessage(const UString& message);
    void setPointer(Vec3 p);
    void setPing(float ping);
    void setLives(int lives);
    // The lives moved by delta, stopping at the ends of their range.
    void addLives(int delta);
    void setExtraLife(int nextExtraLife, int extraLifeStep);
    void addScore(int amount);
    void setScore(int score);
    void giveBonus(int bonusEnum, int parameter);
    void setFood(int food);
    void setSuperWeaponCount(int count);

    // Their bodies.
    void local_construct(uint32_t ownerHostUID, int playerID, UString playerName);
    // Taken only from the host that owns the record.
    void local_setInput(Vec3 pointerPos, Vec3 mouseDelta, bool bFireDown, bool bAltFireDown,
                        int key, char ascii, bool bStill);
    void local_sendChatMessage(UString message);
    void local_setPointer(Vec3 p);
    void local_setPing(float ping);
    void local_setLives(int lives);
    void local_setExtraLife(int nextExtraLife, int extraLifeStep);
    void local_addScore(int amount);
    void local_setScore(int score);
    void local_giveBonus(int bonusEnum, int parameter);
    void local_setFood(int food);
    void local_setSuperWeaponCount(int count);

    // Called on every peer by the body that kills an enemy for this player.
    void recordKill();
    // Whether the current role's host owns this player.
    bool isLocal() const;
    // Owning client: how far the local pointer is ahead of the delayed one.
    Vec3 getPointerLead() const;
    // Owning client: moves the delayed pointer to where the local pointer
    // stood one ping ago, the position the server is acting on now.
    void updateDelayedPointer(double dt);
    PlayerObject* ship() const;

    // The extra-life step of a difficulty (0 to 2).
    static int extraLifeStepOf(int difficulty);

    uint32_t _ownerHostUID = 0;
    ObjectRefTo<PlayerObject> _playerObject{this};
    UString _playerName;
    int32_t _playerID = 0;
    GuardedPeerInt _score;
    GuardedPeerInt _lives{START_LIVES};
    GuardedPeerInt _food;
    GuardedPeerInt _superWeaponCount;
    // One of the game's steps from the start: a server may call on a record
    // that it never constructed.
    GuardedPeerInt _nextExtraLife{EXTRA_LIFE_STEPS[0]};
    GuardedPeerInt _extraLifeStep{EXTRA_LIFE_STEPS[0]};
    float _ping = 0.0f;
    bool _bOutOfLives = false;
    // Set while an added score hands out its extra lives.
    bool _bAwardingExtraLives = false;

    // The server's copy of the owner's input. The one-frame values (the
    // edges, the key, its character and the delta) last from the network
    // service that stored them to this record's next tick.
    Vec3 mousePositionDelta;
    bool bDiscardInput = false;
    bool bNotMoving = false;
    bool bFire = false;
    bool bFirePressed = false;
    bool bFireReleased = false;
    bool bAltFire = false;
    bool bAltFirePressed = false;
    bool bAltFireReleased = false;
    int32_t lastPressedKey = 0;
    char lastPressedAscii = 0;

    // Owning client: the delayed pointer and its change in this frame; on
    // the other clients the ship's move body writes the change.
    Vec3 _delayedPointer;
    Vec3 _prevDelayedPointer;
    Vec3 _delayedPointerDelta;
    // Owning client: the delayed pointer's velocity over _maxKeySpeed, x and
    // y each in [-1, 1].
    Vec3 _delayedPointerVelocity;

    Vec3 _pointerPos;
    int32_t lastInputFrame = -1;
    bool bPrevFire = false;
    bool bPrevAltFire = false;

    // Owning client only: this frame's controls, handed in by the root object
    // before the records tick, and the input integration between two sends.
    PlayerControls _controls;
    PointerHistory _pointerHistory;
    Vec3 _localPointer;
    Vec3 _lastSentPointer;
    Vec3 _keyVelocity;
    bool _pendingFire = false;
    bool _pendingAltFire = false;
    int32_t _pendingKey = 0;
    char _pendingAscii = 0;
    float _maxKeySpeed = 512.0f;

    double _lastKillTime = 0.0;
    int32_t _killChain = 0;

private:
    void createShip();
    void restoreSavedGame();
    void judgeKillChain();
    void broadcastPointerAndPing();
    void dropOneFrameInput();
    // The owning client's frame: controls, pointers and, at a network tick,
    // the send.
    void tickOwner(double dt);
    void moveByKeys(double dt);
    void readButtons();
    void sendInput();
    // The counters of a wave checkpoint; false when they did not read cleanly.
    bool serializeCounters(Packet& packet);
    // The bonus pop-up and its sound on the owning client.
    void showBonus(const UString& first, const UString& second, UColor colour,
                   const char* sound) const;
};

// The colour of the player's number; a number of 4 or more is fatal.
UColor playerID2color(const PlayerInfo* player);

#pragma once

class JexBase;
class PlayField;
class PlayerInfo;

// What the objects in play ask of the current role's root object: the play
// field and the players' records. The game's root object implements it.
class PlayRoot {
public:
    // The current role's root when it is a game's root, or null.
    static PlayRoot* current();

    // Null until the game controller exists.
    virtual PlayField* playField() const = 0;
    // Records in the list, dead ones included.
    virtual int countPlayers() const = 0;
    // The players' records, each a child; null before the list exists.
    virtual JexBase* players() const = 0;
    // A random live record from the process-wide generator (see the root).
    virtual PlayerInfo* findRandomPlayerInfo_local() const = 0;

protected:
    PlayRoot() = default;
    ~PlayRoot() = default;
};

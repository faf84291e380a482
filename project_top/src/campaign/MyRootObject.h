#pragma once

#include <cstdint>
#include <memory>

#include "core/OwningRef.h"
#include "core/Packet.h"
#include "core/RootObject.h"
#include "core/UString.h"
#include "world/PlayRoot.h"

class ContextChatInput;
class ContextOverlay;
class GameController;
class Node;
class PlayerInfo;

// The root of one game session's replicated tree, object 1 on every peer.
// It keeps the player roster (a record per connected host, numbered with the
// lowest free player number), the game controller, the overlay that pauses
// the game while it is shown, a network client's chat entry and, in a solo
// game, the profile's saved game for the controller to restore. It also
// sends the system messages (joins, leaves, chat) to the clients' logs.
class MyRootObject : public RootObject, public PlayRoot {
    JEX_DECLARE_CLASS()

public:
    static constexpr int KEY_ESCAPE = 1;
    static constexpr int KEY_PAUSE = 197;
    static constexpr int MAX_SYSTEM_MESSAGE = 256;

    MyRootObject();
    ~MyRootObject() override;

    // The current role's root, or null.
    static MyRootObject* current();

    // On a network client the chat entry first. With an overlay shown only
    // the player records tick (and, on clients, the overlay): the game stands
    // still. Then, on the server, a pause request opens the pause menu.
    void tick(double t, double dt) override;
    // The overlay (first local client only) or the game, then the chat entry.
    void draw() override;
    // The children, the controller, the player list and the overlay, then
    // the role's next object UID, which a client continues from. The
    // controller and the player list read are the root's own children.
    void serializeState(Packet& packet) override;
    void declareFields(FieldTable& table) override;
    // Everything that reads the player list takes its children for records:
    // nothing else goes into it, and a record goes nowhere else; a peer's
    // message gives it no more than MAX_PLAYERS.
    bool mayHold(const JexBase& parent, const JexBase& child) const override;
    // The controller, its parts and the player list stay for the session.
    bool keepsWithin(const JexBase& subtree, bool withSelf) const override;
    // The controller and the player list under the root, the controller's
    // parts where it places them.
    const JexBase* fixedPlaceOf(const JexBase& object) const override;
    // The root holds its game: the controller with its layers and the player
    // list. A client's root has it once the server's whole state arrived;
    // until then nothing of the game runs, draws or takes calls.
    bool hasGame() const;

    // Server: the player list, the solo game's saved game, the controller.
    void start() override;
    // Server: a record for the new host with the lowest free player number,
    // and a new shared seed. A host beyond the last number is turned away.
    void server_playerConnected(Node* node) override;
    // Server: the host's record goes on every peer.
    void server_playerDisconnected(Node* node) override;

    PlayField* playField() const override;
    // Records in the list, dead ones included.
    int countPlayers() const override;
    JexBase* players() const override;
    // The lowest player number that no live record holds, or -1 when all
    // are taken.
    int getAvailablePlayerID() const;
    // Client only: the record of this host, or null.
    PlayerInfo* findLocalPlayerInfo() const;
    // The one record of a solo game.
    PlayerInfo* findSoloPlayerInfo() const;
    // A random live record from the process-wide generator, for decisions
    // one side takes and then sends; never inside a body that runs on every
    // peer.
    PlayerInfo* findRandomPlayerInfo_local() const override;
    // The same choice from the shared generator, for bodies on every peer.
    PlayerInfo* findRandomPlayerInfo() const;
    PlayerInfo* findPlayerInfoByHostUID(uint32_t hostUID) const;

    // Senders of the root's remote calls.
    void setContextOverlay(ContextOverlay* overlay);
    void closeContextOverlay();
    void requestCloseOverlay(int overlayUID);
    void addSystemMessage(const UString& message, bool bBeep);

    // Their bodies.
    void local_setContextOverlay(ContextOverlay* overlay);
    void local_closeContextOverlay();
    void local_requestCloseOverlay(int overlayUID);
    void local_addSystemMessage(UString message, bool bBeep);

    JexBase* playerInfoList = nullptr;
    GameController* gameController = nullptr;
    // The profile's wave checkpoint, or (only without one) its planet
    // checkpoint; solo games only.
    std::unique_ptr<Packet> waveSavegame;
    std::unique_ptr<Packet> planetSavegame;
    OwningRefTo<ContextOverlay> contextOverlay{this};
    std::unique_ptr<ContextChatInput> chatInput;

private:
    // The k-th live record in list order, or null.
    PlayerInfo* livePlayer(int k) const;
    void loadSavedGame();
    void createGameController();
    void tickChatInput(double t, double dt);
    void handOutControls();
    void tickOverlay(double t, double dt);
    void checkPauseRequest();
    // Reading: a player list is a plain container that holds records only,
    // at most MAX_PLAYERS.
    bool isPlayerList(const JexBase* list) const;
};

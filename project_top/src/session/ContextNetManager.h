#pragma once

#include <cstdint>
#include <memory>

#include "core/Packet.h"
#include "gfx/Context.h"
#include "net/NetAddress.h"

class MenuButton;
class MessageLog;
class MyClient;
class MyServer;
class NetConnection;
class ProgressBar;
class WorldMap;

// The screen of a game session, for every kind of game: it owns the
// session's UDP endpoint and its server and client roles, steps them from
// setting up to playing to stopped, shows a status screen (message log,
// time-out bar, Cancel, Try again and Start anyway) while no game is on
// screen, and draws the game once the local client is connected. Every game
// but a playback is recorded as the last game, for playback and for the
// crash report.
//
// States: 0 none, 1 registering with the matchmaking server, 2 waiting for a
// match, 3 waiting for a remote client, 4 the game is hosted remotely, 5
// creating the local client, 6 waiting for it to connect, 7 playing, 8
// stopped. While it exists the global object names it as the session screen,
// so that the game's roles can reach it.
class ContextNetManager : public Context {
public:
    enum State {
        STATE_NONE = 0,
        STATE_REGISTERING = 1,
        STATE_WAITING_FOR_MATCH = 2,
        STATE_WAITING_FOR_REMOTE = 3,
        STATE_REMOTE_HOST = 4,
        STATE_CREATE_LOCAL = 5,
        STATE_WAIT_LOCAL_CONNECT = 6,
        STATE_PLAYING = 7,
        STATE_STOPPED = 8
    };
    static constexpr double REGISTER_TIMEOUT = 3.0;
    static constexpr int REGISTER_ATTEMPTS = 3;
    static constexpr double MATCH_TIMEOUT = 10.0;
    static constexpr double REMOTE_CLIENT_TIMEOUT = 5.0;
    static constexpr double REMOTE_HOST_DELAY = 3.0;
    static constexpr double LOCAL_CONNECT_TIMEOUT = 5.0;
    static constexpr double FIRST_HEARTBEAT_INTERVAL = 600.0;
    static constexpr double HEARTBEAT_SOON = 1.0;
    static constexpr double AFTER_MATCH_HEARTBEAT = 5.0;
    static constexpr int LAN_HOST_MAX_NODES = 4;

    // Builds the status screen, names itself the session screen and starts
    // the session of that kind.
    ContextNetManager(int gametype, bool bFriendsGame, bool bDoNotMatch);
    // Tears the session down and stops being the session screen.
    ~ContextNetManager() override;

    // The session screen now running, or null.
    static ContextNetManager* current();

    // Fades the menu music out when the screen first shows.
    void onActivate(bool bFirst) override;
    // Brings the menu music back when the screen goes.
    void onDeactivate(bool bClosing) override;
    void tickContents(double t, double dt) override;
    void drawContents() override;
    // The entry actions of the state just entered.
    void onStateChange() override;

    // Tears down and sets the session up afresh; also "Try again".
    void startNetGame();
    // Roles, connection and map go; the screen stays.
    void reset();
    // Hosts the game on this computer now; also "Start anyway".
    void startServerNow();
    void setupLocalGame();
    void setupLocalTwoPlayerGame();
    void setTimeout(double seconds);
    void onTimeout();

    void sendHeartbeat(bool bReplyRequested, bool bInGame);
    void sendLeave();
    void sendProbe(const NetAddress& to);
    // The next heartbeat goes out one second from now.
    void requestHeartbeatSoon();
    // A whole datagram of the matchmaking server that reached a running
    // game's socket, unread.
    void onInGameMasterServerPacket(Packet& datagram);

    MessageLog* _messageLog = nullptr;
    int gametype;
    bool bFriendsGame;
    bool bDoNotMatch;
    double _timeLeft = 0.0;
    double _timeTotal = 0.0;
    int _attempt = 0;
    double _heartbeatInterval = FIRST_HEARTBEAT_INTERVAL;
    double _nextHeartbeatTime = 0.0;
    // A member declared later is destroyed first: each role goes before the
    // socket it sends its goodbyes through, the clients before the server,
    // and the session's own socket last; reset() keeps the same order.
    // The session's socket for the matchmaking server and the LAN search;
    // the roles of a LAN or internet game borrow it.
    std::unique_ptr<NetConnection> _connection;
    // The sockets that belong to a single role.
    std::unique_ptr<NetConnection> _serverSocket;
    std::unique_ptr<MyServer> server;
    std::unique_ptr<NetConnection> _client2Socket;
    std::unique_ptr<MyClient> client2;
    std::unique_ptr<NetConnection> _clientSocket;
    std::unique_ptr<MyClient> client;
    NetAddress _peerAddress;
    bool bHostLocally = false;
    // Where the matched peer lives, shown from the match until the reset.
    WorldMap* _worldMap = nullptr;
    ProgressBar* _timeoutBar = nullptr;
    MenuButton* _cancelButton = nullptr;
    MenuButton* _tryAgainButton = nullptr;
    MenuButton* _startAnywayButton = nullptr;

private:
    void addStatus(int textId);
    void hideButton(MenuButton* button);
    void showButton(MenuButton* button);
    void tickTimeout(double dt);
    void tickState();
    void pollButtons();
    // At most one datagram a frame while registering or waiting for a match.
    void readMasterServerReply();
    void onRegistrationReply(Packet& datagram, int type);
    void onMatchReply(Packet& datagram, int type);
    void showPeerLocation(const Vec3& location);
    void createLocalClient();
    // The first local client records what it executes into the recording
    // of the last game, from its connection to the session's end; the
    // recording of the game before stays until then.
    void recordGame();
    // The wave, the local player's score and the quit reason at a game's
    // end, in the log: a game and its playback end in the same wave with the
    // same score.
    void logGameEnd() const;
    // The game is on screen while the local client is connected or plays a
    // recording back.
    bool showsGame() const;
    void onStopped();
    // Hosts a LAN game after nobody answered the search.
    void hostLanGame();
    // The roles send through the socket given, which they never delete.
    std::unique_ptr<MyServer> newServer(int gameType, int maxNodes, NetConnection* connection);
    std::unique_ptr<MyClient> newClient(int gameType, NetConnection* connection);

    // Reused for every datagram the screen sends or reads, so that reading
    // and sending allocate nothing.
    Packet _outDatagram{Packet::NETWORK, 1024};
    Packet _inDatagram{Packet::NETWORK, Packet::DEFAULT_CAPACITY};
};

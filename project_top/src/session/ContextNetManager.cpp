/*
 * Runs a game session as a state machine: startNetGame picks the entry state for the game type,
 * onStateChange does a state's entry work, and each tick lets the timeout and then tickState move
 * it on. Solo and two-player games run server and clients here over localhost. A LAN game first
 * tries to join and hosts if that fails; an internet game registers with the master server, then
 * is matched or hosts without a match. The roles hold plain pointers to sockets owned here, so
 * roles must be released before sockets.
 */
#include "session/ContextNetManager.h"

#include "audio/JexAudio.h"
#include "audio/SoundStream.h"
#include "campaign/GameController.h"
#include "campaign/MyClient.h"
#include "campaign/MyRootObject.h"
#include "campaign/MyServer.h"
#include "campaign/PlayerInfo.h"
#include "core/CrashFiles.h"
#include "core/GameInfo.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "files/FileSystem.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Texture.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/LanDiscoverySettings.h"
#include "net/NetConnection.h"
#include "screens/ContextHighScores.h"
#include "session/GameVersion.h"
#include "session/KeepCurrentRole.h"
#include "session/MasterServerMessage.h"
#include "session/MasterServerRoute.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/ProgressBar.h"
#include "shell/ResourceManifest.h"
#include "shell/ScreenFader.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MessageLog.h"
#include "widgets/WorldMap.h"

namespace {

constexpr float kLogDrop = 50.0f;
constexpr uint32_t kLogLines = 14;
constexpr double kMusicFadeTime = 1.0;
constexpr int kBarFrameSkin = 0;
constexpr int kBarFillSkin = 1;
constexpr float kMapDrop = -140.0f;
constexpr float kMapScale = 0.5f;
// The pushpin of a matched peer; skin 0 marks the player's own place.
constexpr int kPeerPushpinSkin = 1;

UString profileName() {
    return GLOBAL->_profiles.getCurrent().shownName();
}

// A text field of the settings record, which need not hold its terminator.
// A socket that belongs to a single role, made on the address given.
NetConnection* ownSocket(std::unique_ptr<NetConnection>& socket, const NetAddress& address) {
    // The caller's unique_ptr keeps the socket while the role gets a plain pointer, so the role
    // has to go before its socket is reset or replaced.
    socket = std::make_unique<NetConnection>(address);
    return socket.get();
}

}  // namespace

ContextNetManager::ContextNetManager(int gametype, bool bFriendsGame, bool bDoNotMatch)
    : gametype(gametype), bFriendsGame(bFriendsGame), bDoNotMatch(bDoNotMatch) {
    logComponent("ContextNetManager",
                 formatString("Starting net manager for gametype %d, bFriendsGame=%d, "
                              "bDoNotMatch=%d",
                              gametype, int(bFriendsGame), int(bDoNotMatch)));
    bDeleteWhenFinished = true;
    bEscapeCloses = false;
    const float h = Camera::halfHeight();
    const float bottomRowY = MenuScreenLayout::bottomRowY();
    _messageLog = new MessageLog();
    _messageLog->setFont(GLOBAL->_fontMedium);
    _messageLog->_origin = Vec3(0.0f, h - kLogDrop, 0.0f);
    _messageLog->_maxLines = kLogLines;
    addChild(_messageLog);
    _cancelButton = new MenuButton(MenuScreenLayout::leftButtonX(), bottomRowY, 0.0f,
                                   MenuScreenLayout::text(TEXT_CANCEL), UString());
    _cancelButton->setWidth(MenuScreenLayout::BOTTOM_BUTTON_WIDTH);
    addChild(_cancelButton);
    _tryAgainButton =
        new MenuButton(0.0f, bottomRowY, 0.0f, MenuScreenLayout::text(TEXT_TRYAGAIN), UString());
    addChild(_tryAgainButton);
    _startAnywayButton =
        new MenuButton(0.0f, bottomRowY, 0.0f, MenuScreenLayout::text(TEXT_STARTANYWAY), UString());
    addChild(_startAnywayButton);
    // Both buttons and the timeout bar sit at x 0 in the bottom row, so they start hidden and are
    // shown as the states need them.
    hideButton(_tryAgainButton);
    hideButton(_startAnywayButton);
    auto* barTexture = findResource<Texture>("percentageBar");
    _timeoutBar = new ProgressBar(barTexture, kBarFrameSkin, kBarFillSkin);
    _timeoutBar->position = Vec3(0.0f, bottomRowY, 0.0f);
    _timeoutBar->updateVisuals();
    _timeoutBar->bHidden = true;
    addChild(_timeoutBar);
    // Registered before startNetGame, so that current() already finds this manager while the first
    // roles are being created.
    GLOBAL->_netManager = this;
    GLOBAL->_profiles.setLatestRank(ProfileData::NO_RANK);
    startNetGame();
}

ContextNetManager::~ContextNetManager() {
    reset();
    if (GLOBAL && GLOBAL->_netManager == this) GLOBAL->_netManager = nullptr;
}

ContextNetManager* ContextNetManager::current() {
    return GLOBAL ? GLOBAL->_netManager : nullptr;
}

void ContextNetManager::onActivate(bool bFirst) {
    if (bFirst && JEX->_audio) JEX->_audio->fadeMusic(0.0f, kMusicFadeTime);
}

void ContextNetManager::onDeactivate(bool bClosing) {
    if (!bClosing) return;
    auto* music = findResource<SoundStream>(ResourceManifest::kMenuMusic);
    if (JEX->_audio) JEX->_audio->setMusic(music);
}

// Also serves the Try again button, so it begins by dropping whatever the previous attempt left.
// Each case prepares sockets or roles and names the next state; an unknown game type gets neither.
void ContextNetManager::startNetGame() {
    reset();
    _messageLog->clear();
    switch (gametype) {
        case NetHost::GAME_SOLO:
            setupLocalGame();
            setState(STATE_WAIT_LOCAL_CONNECT, 0.0);
            break;
        case NetHost::GAME_TWO_PLAYERS:
            setupLocalTwoPlayerGame();
            setState(STATE_WAIT_LOCAL_CONNECT, 0.0);
            break;
        case NetHost::GAME_LAN:
            // Port 0 lets the system choose a free port. The first LAN attempt is a join: with
            // bHostLocally false, createLocalClient sends the client to _peerAddress, here the
            // discovery address.
            _connection = std::make_unique<NetConnection>(NetAddress(0u, 0));
            _peerAddress = LanDiscoverySettings::address();
            setState(STATE_CREATE_LOCAL, 0.0);
            break;
        case NetHost::GAME_INTERNET:
            _connection = std::make_unique<NetConnection>(NetAddress(0u, 0));
            setState(STATE_REGISTERING, 0.0);
            break;
        case NetHost::GAME_PLAYBACK: {
            client = newClient(NetHost::GAME_PLAYBACK, ownSocket(_clientSocket, NetAddress(0u, 0)));
            KeepCurrentRole keep;
            client->startPlayback(getRecordingFilePath());
            setState(STATE_PLAYING, 0.0);
            break;
        }
        default:
            break;
    }
}

// Returns a server whose session has already been started, with its connection assigned
// beforehand. The caller keeps ownership of the socket and must keep it alive as long as the role.
std::unique_ptr<MyServer> ContextNetManager::newServer(int gameType, int maxNodes,
                                                       NetConnection* connection) {
    KeepCurrentRole keep;
    auto role =
        std::make_unique<MyServer>(GAME_NAME, gameVersion(), profileName(), gameType, maxNodes);
    role->connection = connection;
    role->startSession();
    return role;
}

std::unique_ptr<MyClient> ContextNetManager::newClient(int gameType, NetConnection* connection) {
    KeepCurrentRole keep;
    auto role = std::make_unique<MyClient>(GAME_NAME, gameVersion(), profileName(), gameType);
    role->connection = connection;
    return role;
}

void ContextNetManager::setupLocalGame() {
    // The server's port is chosen by the system, so the server has to exist before the client can
    // be told which port to join.
    server = newServer(NetHost::GAME_SOLO, 1, ownSocket(_serverSocket, NetAddress("localhost", 0)));
    client = newClient(NetHost::GAME_SOLO, ownSocket(_clientSocket, NetAddress("localhost", 0)));
    client->start(NetAddress("localhost", server->connection->address.getPort()));
}

void ContextNetManager::setupLocalTwoPlayerGame() {
    server = newServer(NetHost::GAME_TWO_PLAYERS, 2,
                       ownSocket(_serverSocket, NetAddress("localhost", 0)));
    const uint16_t port = server->connection->address.getPort();
    client =
        newClient(NetHost::GAME_TWO_PLAYERS, ownSocket(_clientSocket, NetAddress("localhost", 0)));
    client->start(NetAddress("localhost", port));
    {
        // Built here and not through newClient, so that localPlayerIndex is set before the client
        // gets its connection and starts.
        KeepCurrentRole keep;
        client2 = std::make_unique<MyClient>(GAME_NAME, gameVersion(), profileName(),
                                             NetHost::GAME_TWO_PLAYERS);
        client2->localPlayerIndex = 1;
    }
    client2->connection = ownSocket(_client2Socket, NetAddress("localhost", 0));
    client2->start(NetAddress("localhost", port));
}

// Hosts without a match, from the Start anyway button or, with bDoNotMatch, right after
// registration. The server shares the registered _connection, so in-game heartbeats leave from the
// socket the master server already knows.
void ContextNetManager::startServerNow() {
    bHostLocally = true;
    server = newServer(gametype, GLOBAL->_settings.maxPlayers, _connection.get());
    setState(STATE_CREATE_LOCAL, 0.0);
}

// May run with nothing set up, since each step accepts an empty pointer. Roles go before their
// sockets. _connection goes last, because a server or client may have been using it and the leave
// message still has to be sent through it.
void ContextNetManager::reset() {
    logComponent("reset", "Resetting...");
    if (_worldMap) {
        removeChild(_worldMap);
        delete _worldMap;
        _worldMap = nullptr;
    }
    client.reset();
    _clientSocket.reset();
    client2.reset();
    _client2Socket.reset();
    server.reset();
    _serverSocket.reset();
    bHostLocally = false;
    if (gametype == NetHost::GAME_INTERNET && _connection) sendLeave();
    _connection.reset();
    logComponent("reset", "Reset OK.");
}

// Starts the countdown that tickTimeout runs; 0 means no timeout. The total is kept for the bar's
// fraction.
void ContextNetManager::setTimeout(double seconds) {
    _timeLeft = seconds;
    _timeTotal = seconds;
}

void ContextNetManager::addStatus(int textId) {
    _messageLog->addMessage(MenuScreenLayout::text(textId));
}

void ContextNetManager::hideButton(MenuButton* button) {
    button->bHidden = true;
    button->bDisabled = true;
}

void ContextNetManager::showButton(MenuButton* button) {
    button->bHidden = false;
    button->bDisabled = false;
}

// Timeout, attempt count and both buttons are cleared before the switch, so a case sets just what
// it needs. Clearing afterwards would wipe the timeouts set by the cases and by sendHeartbeat.
void ContextNetManager::onStateChange() {
    logComponent("onStateChange", formatString("State=%d", state));
    setTimeout(0.0);
    _attempt = 0;
    hideButton(_tryAgainButton);
    hideButton(_startAnywayButton);
    switch (state) {
        case STATE_REGISTERING:
            addStatus(TEXT_NETMANAGERREGISTERING);
            sendHeartbeat(true, false);
            break;
        case STATE_WAITING_FOR_MATCH:
            addStatus(TEXT_NETMANAGERWAITINGFORMATCH);
            setTimeout(MATCH_TIMEOUT);
            break;
        case STATE_WAITING_FOR_REMOTE:
            addStatus(TEXT_NETMANAGERWAITINGFORREMOTE);
            // A LAN host waits without limit and offers Try again, which starts over with a new
            // search. Another game gives up after REMOTE_CLIENT_TIMEOUT through the default case
            // of onTimeout.
            if (gametype == NetHost::GAME_LAN) {
                showButton(_tryAgainButton);
            } else {
                setTimeout(REMOTE_CLIENT_TIMEOUT);
            }
            break;
        case STATE_REMOTE_HOST:
            // Puts off joining, which leaves the peer time to set up its server; onTimeout then
            // moves on to STATE_CREATE_LOCAL.
            setTimeout(REMOTE_HOST_DELAY);
            break;
        case STATE_CREATE_LOCAL:
            addStatus(TEXT_NETMANAGERCREATELOCAL);
            createLocalClient();
            setState(STATE_WAIT_LOCAL_CONNECT, 0.0);
            break;
        case STATE_WAIT_LOCAL_CONNECT:
            addStatus(TEXT_NETMANAGERWAITLOCALCONNECT);
            setTimeout(LOCAL_CONNECT_TIMEOUT);
            break;
        case STATE_PLAYING:
            addStatus(TEXT_NETMANAGERPLAY);
            // Recording and playback use the same file path, so recording during a playback would
            // write to the file being read.
            if (gametype != NetHost::GAME_PLAYBACK) recordGame();
            break;
        case STATE_STOPPED:
            addStatus(TEXT_STOP);
            showButton(_tryAgainButton);
            if (ScreenFader* fader = GLOBAL->_contextManager->_screenFader) fader->_target = 0.0f;
            onStopped();
            break;
        default:
            break;
    }
}

// A host joins its own server through localhost on a separate socket, since _connection already
// serves the server. A guest has no server and joins _peerAddress through _connection itself.
void ContextNetManager::createLocalClient() {
    if (bHostLocally) {
        client = newClient(gametype, ownSocket(_clientSocket, NetAddress(0u, 0)));
        client->start(NetAddress("localhost", server->connection->address.getPort()));
    } else {
        client = newClient(gametype, _connection.get());
        client->start(_peerAddress);
    }
}

void ContextNetManager::recordGame() {
    client->startRecording(getRecordingFilePath());
}

void ContextNetManager::logGameEnd() const {
    // The cast also gives null for a missing root or one of another class, and then nothing is
    // logged. A player that is not found is logged with score 0.
    const auto* root = client ? dynamic_cast<const MyRootObject*>(client->root) : nullptr;
    if (!root || !root->gameController) return;
    const PlayerInfo* player = root->findPlayerInfoByHostUID(client->hostUID);
    logComponent(
        "onStopped",
        formatString("The game ended in wave %d with score %d: %s", int(root->gameController->wave),
                     player ? player->_score.get() : 0, client->getQuitReasonText().c_str()));
}

// True once the client counts a node, or throughout a playback, which connects to no server. While
// it is true the game is drawn in place of the menu and the buttons are not polled, so Cancel has
// no effect.
bool ContextNetManager::showsGame() const {
    return client && (client->getNodeCount() >= 1 || client->netPlayback);
}

// Local games close this context, a solo game opening the high scores first if it ended with
// QUIT_GAMEOVER. Other types stay open with the log and the Try again button. The reads of client,
// here and in logGameEnd, have to come before reset destroys it.
void ContextNetManager::onStopped() {
    logGameEnd();
    if (gametype == NetHost::GAME_SOLO) {
        if (client && client->quitReason == NetRole::QUIT_GAMEOVER)
            GLOBAL->_contextManager->pushContext(new ContextHighScores());
        bFinished = true;
    } else if (gametype == NetHost::GAME_TWO_PLAYERS) {
        bFinished = true;
    }
    reset();
}

void ContextNetManager::onTimeout() {
    switch (state) {
        case STATE_REGISTERING:
            _messageLog->addMessage(formatString(
                MenuScreenLayout::text(TEXT_NETMANAGERATTEMPTNORESPONSE).c_str(), _attempt + 1));
            // _attempt counts from 0 but is shown from 1. The repeated heartbeat sets the next
            // timeout itself, and reaching REGISTER_ATTEMPTS stops the game.
            _attempt += 1;
            if (_attempt >= REGISTER_ATTEMPTS) {
                addStatus(TEXT_NETMANAGERRUNWIZARD);
                setState(STATE_STOPPED, 0.0);
            } else {
                sendHeartbeat(true, false);
            }
            break;
        case STATE_WAITING_FOR_MATCH:
            addStatus(TEXT_NETMANAGERNOGAMES1);
            addStatus(TEXT_NETMANAGERNOGAMES2);
            addStatus(TEXT_NETMANAGERNOGAMES3);
            // The state stays as it is with its timeout spent, so heartbeats go on and a late
            // match is still accepted while the button is on offer.
            showButton(_startAnywayButton);
            break;
        case STATE_REMOTE_HOST:
            setState(STATE_CREATE_LOCAL, 0.0);
            break;
        case STATE_WAIT_LOCAL_CONNECT:
            // The join found no LAN server in time, so this side becomes the host. If bHostLocally
            // is already true, it was the local server that could not be joined, and the game
            // stops.
            if (gametype == NetHost::GAME_LAN && !bHostLocally) {
                hostLanGame();
            } else {
                setState(STATE_STOPPED, 0.0);
            }
            break;
        default:
            setState(STATE_STOPPED, 0.0);
            break;
    }
}

// The discovery port may be held by another program, or by another copy of
// this one on the same computer: the LAN game then stops with its status
// instead of the program.
void ContextNetManager::hostLanGame() {
    addStatus(TEXT_NETMANAGERCREATESERVER);
    // The guest client was using _connection, so it goes before that socket is closed and replaced
    // by one on the discovery port, where other guests try to join.
    client.reset();
    _clientSocket.reset();
    bHostLocally = true;
    _connection.reset();
    const NetAddress hostAddress(0u, LanDiscoverySettings::address().getPort());
    _connection.reset(NetConnection::bindIfFree(hostAddress));
    if (!_connection) {
        logComponent("hostLanGame", formatString("Port %d is taken: no LAN game can be hosted.",
                                                 int(hostAddress.getPort())));
        setState(STATE_STOPPED, 0.0);
        return;
    }
    server = newServer(NetHost::GAME_LAN, LAN_HOST_MAX_NODES, _connection.get());
    setState(STATE_WAITING_FOR_REMOTE, 0.0);
}

void ContextNetManager::tickContents(double t, double dt) {
    if (server) server->tick(_time, _dt);
    const bool bPlaying = state == STATE_PLAYING;
    bShowPointer = !bPlaying;
    if (bPlaying) {
        _background.set(nullptr);
    } else {
        _background.set(GLOBAL->_backdrop);
        Context::tickContents(t, dt);
    }
    if (client) client->tick(_time, _dt);
    if (client2) client2->tick(_time, _dt);
    // In the frame where the countdown ends, onTimeout acts before tickState looks for a reply or
    // a connection.
    tickTimeout(dt);
    tickState();
    if (showsGame()) return;
    pollButtons();
}

void ContextNetManager::tickTimeout(double dt) {
    // A timeout fires once, in the tick that takes _timeLeft to 0 or below: 0.05 left with a dt of
    // 0.1 becomes -0.05 and fires. Later ticks stop here until setTimeout is called again, which
    // also keeps a zero _timeTotal out of the division.
    if (_timeLeft <= 0.0) {
        _timeoutBar->bHidden = true;
        return;
    }
    _timeLeft -= dt;
    _timeoutBar->bHidden = false;
    _timeoutBar->setFraction(float(_timeLeft / _timeTotal));
    if (_timeLeft <= 0.0) onTimeout();
}

void ContextNetManager::tickState() {
    const double now = JexNetwork::now();
    switch (state) {
        case STATE_REGISTERING:
            readMasterServerReply();
            break;
        case STATE_WAITING_FOR_MATCH:
            readMasterServerReply();
            // Asks for no reply, so unlike a registration heartbeat it leaves the match timeout
            // running.
            if (now > _nextHeartbeatTime) sendHeartbeat(false, false);
            break;
        case STATE_WAITING_FOR_REMOTE:
            if (server && server->getNodeCount() >= 1) setState(STATE_CREATE_LOCAL, 0.0);
            break;
        case STATE_WAIT_LOCAL_CONNECT:
            if (client && client->getNodeCount() >= 1) setState(STATE_PLAYING, 0.0);
            break;
        case STATE_PLAYING:
            // An internet host keeps announcing itself while it has a free place, so that further
            // players can be matched to it; a full server sends no heartbeats.
            if (gametype == NetHost::GAME_INTERNET && server && now > _nextHeartbeatTime &&
                server->getNodeCount() < server->maxNodes) {
                sendHeartbeat(false, true);
            }
            if (client && client->quitReason != NetRole::QUIT_NONE) {
                // The text is fetched before the state change, because entering STATE_STOPPED
                // destroys the client.
                _messageLog->addMessage(client->getQuitReasonText());
                setState(STATE_STOPPED, 0.0);
            }
            break;
        default:
            break;
    }
}

void ContextNetManager::pollButtons() {
    if (_cancelButton->consumeActivated()) bFinished = true;
    if (_tryAgainButton->consumeActivated()) startNetGame();
    if (_startAnywayButton->consumeActivated()) startServerNow();
}

void ContextNetManager::drawContents() {
    if (server) server->draw();
    // When a local game ends, its client is already gone and showsGame is false; without this
    // return the menu would be drawn until the context closes.
    if (bFinished) return;
    if (showsGame()) {
        client->draw();
        if (client2) client2->draw();
        return;
    }
    Context::drawContents();
}

// Takes at most one datagram per call and drops those from an endpoint other than the master
// server's. It is called just while registering or waiting for a match, before _connection is
// shared with a role.
void ContextNetManager::readMasterServerReply() {
    if (!_connection || !_connection->receivePacket(_inDatagram)) return;
    if (!_inDatagram.address.sameEndpoint(MasterServerRoute::masterServerAddress())) return;
    int type = -1;
    if (!MasterServerMessage::readReplyType(_inDatagram, type)) return;
    if (state == STATE_REGISTERING) {
        onRegistrationReply(_inDatagram, type);
    } else {
        onMatchReply(_inDatagram, type);
    }
}

// A malformed or unknown reply changes nothing, so the registration timeout runs on and leads to
// the next attempt. A REGISTERED reply sets the heartbeat interval, then the game is either hosted
// at once or waits for a match.
void ContextNetManager::onRegistrationReply(Packet& datagram, int type) {
    if (type == MasterServerMessage::ERROR_REPLY) {
        UString reason;
        if (!MasterServerMessage::readErrorFields(datagram, reason)) {
            logComponent("tickContents", "Dropped a malformed error reply.");
            return;
        }
        _messageLog->addMessage(formatString(
            MenuScreenLayout::text(TEXT_NETMANAGERRECEIVEDERROR).c_str(), reason.c_str()));
        setState(STATE_STOPPED, 0.0);
    } else if (type == MasterServerMessage::REGISTERED) {
        double interval = 0.0;
        if (!MasterServerMessage::readRegisteredFields(datagram, interval)) {
            logComponent("tickContents", "Dropped a malformed registration reply.");
            return;
        }
        addStatus(TEXT_NETMANAGERREGISTRATIONOK);
        _heartbeatInterval = interval;
        _nextHeartbeatTime = JexNetwork::now() + interval;
        if (bDoNotMatch) {
            startServerNow();
        } else {
            setState(STATE_WAITING_FOR_MATCH, 0.0);
        }
    }
}

// The match settles who hosts. The host opens its server on _connection and waits for the peer to
// arrive; the other side waits out a delay and then joins _peerAddress. Either way a probe goes to
// the peer first.
void ContextNetManager::onMatchReply(Packet& datagram, int type) {
    if (type != MasterServerMessage::MATCH) return;
    MasterServerMessage::Match match;
    if (!MasterServerMessage::readMatchFields(datagram, match)) {
        logComponent("tickContents", "Dropped a malformed match reply.");
        return;
    }
    bHostLocally = match.bHostLocally;
    _peerAddress = match.peer;
    _messageLog->addMessage(formatString(MenuScreenLayout::text(TEXT_NETMANAGERMATCHEDWITH).c_str(),
                                         _peerAddress.toString().c_str()));
    showPeerLocation(match.location);
    sendProbe(_peerAddress);
    if (bHostLocally) {
        addStatus(TEXT_NETMANAGERLOCALHOST);
        server = newServer(gametype, GLOBAL->_settings.maxPlayers, _connection.get());
        setState(STATE_WAITING_FOR_REMOTE, 0.0);
    } else {
        addStatus(TEXT_NETMANAGERREMOTEHOST);
        setState(STATE_REMOTE_HOST, 0.0);
    }
}

void ContextNetManager::showPeerLocation(const Vec3& location) {
    _worldMap = new WorldMap(0.0f, kMapDrop, 0.0f, kMapScale, kPeerPushpinSkin);
    _worldMap->placePushpin(location);
    addChild(_worldMap);
}

// Sends one announcement and books the next. Asking for a reply also starts REGISTER_TIMEOUT in
// place of the running countdown, so only registration asks for one.
void ContextNetManager::sendHeartbeat(bool bReplyRequested, bool bInGame) {
    const HighScoreRecord& settings = GLOBAL->_settings;
    MasterServerMessage::Heartbeat heartbeat;
    heartbeat.bInGame = bInGame;
    heartbeat.bReplyRequested = bReplyRequested;
    heartbeat.bDoNotMatch = bDoNotMatch;
    heartbeat.bFriendsGame = bFriendsGame;
    heartbeat.language = JEX->defaultLanguage;
    heartbeat.productId = UString::fromField(settings.gameName, sizeof settings.gameName);
    heartbeat.version = toDouble(UString::fromField(settings.version, sizeof settings.version));
    heartbeat.location = Vec3(settings.location[0], settings.location[1], settings.location[2]);
    heartbeat.searchRange = settings.searchRange;
    heartbeat.playersHere = bInGame && server ? server->getNodeCount() : 0;
    heartbeat.maxPlayers = settings.maxPlayers;
    heartbeat.keyword = UString::fromField(settings.gameKeyword, sizeof settings.gameKeyword);
    _outDatagram.reset();
    MasterServerMessage::writeHeartbeat(_outDatagram, heartbeat);
    if (_connection) _connection->sendRaw(&_outDatagram, MasterServerRoute::masterServerAddress());
    _nextHeartbeatTime = JexNetwork::now() + _heartbeatInterval;
    if (bReplyRequested) setTimeout(REGISTER_TIMEOUT);
}

void ContextNetManager::sendLeave() {
    _outDatagram.reset();
    MasterServerMessage::writeLeave(_outDatagram);
    if (_connection) _connection->sendRaw(&_outDatagram, MasterServerRoute::masterServerAddress());
}

void ContextNetManager::sendProbe(const NetAddress& to) {
    if (!_connection) return;
    _outDatagram.reset();
    MasterServerMessage::writeProbe(_outDatagram);
    _connection->sendRaw(&_outDatagram, to);
}

// Only books the time: tickState sends the heartbeat, and during play just when an internet server
// has a free place.
void ContextNetManager::requestHeartbeatSoon() {
    _nextHeartbeatTime = JexNetwork::now() + HEARTBEAT_SOON;
}

// Handles a match that arrives when this side is already hosting: it probes the new peer and puts
// the next heartbeat off by AFTER_MATCH_HEARTBEAT. A match that names the other side as host is
// dropped, and the running session goes on unchanged.
void ContextNetManager::onInGameMasterServerPacket(Packet& datagram) {
    const double now = JexNetwork::now();
    logComponent("onInGameMasterServerPacket", formatString("Got in-game packet (t=%.3lf).", now));
    int type = -1;
    if (!MasterServerMessage::readReplyType(datagram, type) || type != MasterServerMessage::MATCH) {
        return;
    }
    MasterServerMessage::Match match;
    if (!MasterServerMessage::readMatchFields(datagram, match)) {
        logComponent("onInGameMasterServerPacket",
                     formatString("Dropped a malformed matchmaking datagram from %s.",
                                  datagram.address.toString().c_str()));
        return;
    }
    if (!match.bHostLocally) {
        logComponent("onInGameMasterServerPacket", "Duplicate packet?");
        return;
    }
    sendProbe(match.peer);
    logComponent("onInGameMasterServerPacket", "Sent probe.");
    _nextHeartbeatTime = now + AFTER_MATCH_HEARTBEAT;
}

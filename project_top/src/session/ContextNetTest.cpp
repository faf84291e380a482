/*
 * Runs a host and its clients in one process, each with a socket of its own, and steers them from
 * the keyboard. The host is held by _server and is ticked and drawn by hand, while the clients are
 * children that the base Context handles. Keys are read after both have ticked.
 */
#include "session/ContextNetTest.h"

#include "campaign/MyClient.h"
#include "campaign/MyServer.h"
#include "core/GameInfo.h"
#include "core/Jex.h"
#include "input/JexInput.h"
#include "input/KeyIndex.h"
#include "net/JexNetwork.h"
#include "net/NetConnection.h"
#include "session/GameVersion.h"
#include "session/KeepCurrentRole.h"
#include "shell/Global.h"

namespace {

constexpr float kOverlaySpan = 700.0f;
constexpr float kOverlayLeft = 400.0f;
constexpr float kOverlayY = 280.0f;

// True only in the frame the key goes down: held now but not in the previous frame. Without an
// input object no key counts as pressed.
bool isNewPress(int key) {
    const JexInput* input = JEX->_input.get();
    return input && input->_keys[key] && !input->_prevKeys[key];
}

UString playerName() {
    return GLOBAL->_profiles.getCurrent().shownName();
}

// An endpoint of its own on a port the system picks, on every local address.
void giveEndpoint(NetRole& role) {
    role.connection = new NetConnection(NetAddress(0, 0));
    role.bOwnsConnection = true;
}

}  // namespace

ContextNetTest::ContextNetTest() {
    bDeleteWhenFinished = true;
    bEscapeCloses = false;
    startHost();
}

ContextNetTest::~ContextNetTest() {
    // The clients first: they talk to the host until they go.
    deleteChildren();
    _server.reset();
}

void ContextNetTest::startHost() {
    KeepCurrentRole keep;
    _server = std::make_unique<MyServer>(GAME_NAME, gameVersion(), playerName(), NetHost::GAME_LAN,
                                         MAX_NODES);
    giveEndpoint(*_server);
    _server->startSession();
}

void ContextNetTest::tickContents(double t, double dt) {
    if (_server) _server->tick(t, dt);
    Context::tickContents(t, dt);
    if (isNewPress(DIK_Q) && !_server) startHost();
    // The order of the keys matters within one frame: W together with A ends the host first, and
    // the test on _server then keeps addClient from using a null pointer.
    if (isNewPress(DIK_W)) _server.reset();
    if (isNewPress(DIK_A) && _server) addClient();
    if (isNewPress(DIK_S)) removeNewestClient();
}

void ContextNetTest::drawContents() {
    if (_server) _server->draw();
    Context::drawContents();
}

void ContextNetTest::addClient() {
    KeepCurrentRole keep;
    auto* client = new MyClient(GAME_NAME, gameVersion(), playerName(), NetHost::GAME_LAN);
    giveEndpoint(*client);
    // The host asked for port 0, so the port it really got has to be read from its connection.
    client->start(NetAddress("localhost", _server->connection->address.getPort()));
    addChild(client);
    layOutOverlays();
}

void ContextNetTest::removeNewestClient() {
    if (_lastChild) delete static_cast<JexBase*>(_lastChild);
}

void ContextNetTest::layOutOverlays() {
    // One slot more than there are clients keeps the overlays off both ends of the span: one
    // client lands at 1/2 * 700 - 400 = -50, three at -225, -50 and 125.
    const float slots = float(countChildren() + 1);
    int j = 0;
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        if (node->isSkipped()) continue;
        ++j;
        static_cast<MyClient*>(node)->debugOverlayPos =
            Vec3(float(j) / slots * kOverlaySpan - kOverlayLeft, kOverlayY, 0.0f);
    }
}

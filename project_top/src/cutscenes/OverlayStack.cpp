/*
 * Plays a story overlay's scenes on the copy that is shown. The maker installed in StoryOverlays
 * creates the overlay and gives it a type; netPostReplicate turns that type into a list of scenes
 * on the playing copy and sets _bPlays, without which ticking and closing do nothing here. From
 * then on the first child of _scenes is the current scene, and tickContents drops finished ones
 * from the front until the list is empty.
 */
#include "cutscenes/OverlayStack.h"

#include "audio/JexAudio.h"
#include "campaign/MyRootObject.h"
#include "campaign/StoryOverlays.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "core/RemoteCall.h"
#include "cutscenes/ContextCutscene.h"
#include "cutscenes/StorySceneList.h"
#include "input/JexInput.h"
#include "net/JexNetwork.h"
#include "net/NetHost.h"
#include "net/NetRole.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/HighScoreRecord.h"
#include "shell/ScreenFader.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(OverlayStack, 0x02613118u, ContextOverlay, Creation::SENT);

namespace {

// The closing fade of the music, in seconds.
constexpr double kMusicFade = 1.0;

using OverlayType = CallArg::IntInRange<StorySceneList::FIRST_TYPE, StorySceneList::LAST_TYPE>;

ScreenFader* screenFader() {
    return GLOBAL && GLOBAL->_contextManager ? GLOBAL->_contextManager->_screenFader : nullptr;
}

// True only in the frame in which the key goes down, so holding it skips one scene, not all. The
// range test also guards the array index.
bool wentDown(const JexInput& input, int key) {
    return key > 0 && key < KEY_INDEX_COUNT && input._keys[key] && !input._prevKeys[key];
}

// The story overlays that the campaign opens (see StoryOverlays).
ContextOverlay* createStoryOverlay(int type) {
    // The type goes in before the announcement, because scenes are built once from _type and a
    // later change would not rebuild them.
    auto* overlay = ReplicatedSpawn::make<OverlayStack>();
    overlay->setType(type);
    return ReplicatedSpawn::announce(overlay);
}

// The initialiser is run for its side effect, which installs the maker at program start.
[[maybe_unused]] const bool kInstalled = StoryOverlays::installMaker(&createStoryOverlay);

}  // namespace

JEX_DECLARE_REMOTE_CALL(OverlayStackSetTypeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &OverlayStack::local_setType, OverlayType);
JEX_REGISTER_REMOTE_CALL(OverlayStackSetTypeCall, 0xe78c9a80u);

OverlayStack::OverlayStack() = default;

OverlayStack::~OverlayStack() = default;

void OverlayStack::serializeState(Packet& packet) {
    ContextOverlay::serializeState(packet);
    OverlayType::serialize(packet, _type);
}

void OverlayStack::netPostReplicate() {
    NetRole* role = JexNetwork::currentRole();
    if (role && (role->isServer || role->localPlayerIndex != 0)) return;
    _bPlays = true;
    // The flag is off while the scenes are constructed and gets its old value back afterwards, so
    // later code sees the role unchanged.
    const bool bSavedOnServer = role && role->bExecutesOnServer;
    if (role) role->bExecutesOnServer = false;
    StorySceneList::build(_type, _scenes);
    if (role) role->bExecutesOnServer = bSavedOnServer;
    // Setting level and target together makes the screen black at once; activating the first scene
    // then lets it fade in.
    if (ScreenFader* fader = screenFader()) {
        fader->_level = 1.0f;
        fader->_target = 1.0f;
    }
}

ContextCutscene* OverlayStack::currentScene() const {
    return static_cast<ContextCutscene*>(_scenes._firstChild);
}

bool OverlayStack::isSkipPressed() const {
    const JexInput* input = JEX->_input.get();
    if (!input) return false;
    if (input->isMouseClicked()) return true;
    if (!GLOBAL) return false;
    const NetRole* role = JexNetwork::currentRole();
    const int players = role && role->gameType == NetHost::GAME_TWO_PLAYERS ? 2 : 1;
    for (int player = 0; player < players; ++player) {
        if (wentDown(*input, GLOBAL->_settings.key(player, ACTION_FIRE))) return true;
    }
    return false;
}

void OverlayStack::tickContents(double t, double dt) {
    ContextOverlay::tickContents(t, dt);
    if (!_bPlays || !isShown()) return;
    ContextCutscene* scene = currentScene();
    // A type that yields no scenes ends the overlay on its first shown tick.
    if (!scene) {
        bFinished = true;
        return;
    }
    MyRootObject* root = MyRootObject::current();
    // While a chat line is being typed, the fire key may be part of the text, so skipping is off.
    if (!(root && root->chatInput) && isSkipPressed()) scene->bFinished = true;
    // Each finished scene is deactivated while still in the list, then removed, then deleted. The
    // next one is activated and updated in this same tick, so no frame passes without a current
    // scene.
    while (scene->bFinished) {
        scene->onDeactivate(true);
        _scenes.removeChild(scene);
        delete scene;
        scene = currentScene();
        if (!scene) {
            bFinished = true;
            return;
        }
    }
    if (scene != _activeScene.get()) {
        scene->onActivate(true);
        if (ScreenFader* fader = screenFader()) fader->_target = 0.0f;
        _activeScene.set(scene);
    }
    scene->update(t, dt);
}

void OverlayStack::drawContents() {
    ContextOverlay::drawContents();
    if (!isShown()) return;
    if (ContextCutscene* scene = currentScene()) scene->render();
}

// After a normal end the list is already empty, so this deactivates a scene only if the overlay is
// closed early.
void OverlayStack::onDeactivate(bool) {
    if (!_bPlays) return;
    if (ContextCutscene* scene = currentScene()) scene->onDeactivate(true);
    if (JEX->_audio) JEX->_audio->fadeMusic(0.0f, kMusicFade);
}

void OverlayStack::setType(int type) {
    OverlayStackSetTypeCall(this, type).executeEverywhere();
}

void OverlayStack::local_setType(int type) {
    _type = type;
}

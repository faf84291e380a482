// Writes the saved inputs of the game's two fuzz targets. Each input is a
// byte that picks a state of FuzzStates.h, then a message:
// - for each message of support/HostileMessages.h, the message in the first
//   state, as a seed of both targets, and for the first four the recording
//   that a client makes of its game when the message arrives, for the
//   program's end-to-end playback;
// - for each later state, two messages of a hostile server that name the
//   state's focus holder as a client of the state holds it (its children
//   released; the client's ship adopted by it), as seeds of
//   fuzz_game_client;
// - for each state, the client's own input with both buttons down (in the
//   story's state its request to close the story as well), and four chat
//   lines that a stalled link held back, as seeds of fuzz_game_server;
// - for each state, the server's whole state as a joining client receives
//   it, as a seed of fuzz_game_join (in its plain form: the state's byte,
//   then the join after its length);
// - in the first state, what passes the bounds on what a peer may make a
//   client hold (net/PeerBounds.h): a chain of plain objects far deeper than
//   the depth bound and a flood of pause menus past the bound on engine
//   objects, each in a message of a hostile server (seeds of
//   fuzz_game_client) and after the join (seeds of fuzz_game_join).
// Messages and recordings number the classes by the registry's sorted names
// and name the objects of the states by their UIDs, so they are written
// again when either changes:
//
//     build-asan/fuzz/zrk_hostile_inputs [SOURCE_FOLDER]
//
// It plays the fuzz targets' LAN games in this program, whose classes are
// the game program's own.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzGame.h"
#include "FuzzMode.h"
#include "FuzzStates.h"
#include "JoinBuilder.h"
#include "ReadyStates.h"
#include "campaign/OverlayPauseMenu.h"
#include "net/PeerBounds.h"
#include "support/HostileMessages.h"

namespace {

using namespace fuzzgame;
namespace fs = std::filesystem;

void writeInput(const fs::path& path, size_t state, const Packet& message) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.put(static_cast<char>(state));
    file.write(reinterpret_cast<const char*>(message.data()), message.getLength());
    if (!file) {
        std::fprintf(stderr, "Cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

fs::path seedsOf(const fs::path& source, const char* target) {
    return source / "fuzz/corpus" / target;
}

// The client of a running game records while the message arrives and the
// game plays on; the recording is in place once the client is gone.
void writeRecording(const hostile::Recording& recording, const fs::path& source) {
    const std::string name = recording.name;
    const GameState& state = gameStates().front();
    Session session(state.players);
    StatePlay play(session);
    state.play(play);
    const hostile::ClientView view = hostile::viewOf(session.client());
    if (!view.root || !view.ship || !view.enemy) {
        std::fprintf(stderr, "The client holds no ship or no enemy for %s.\n", name.c_str());
        std::exit(1);
    }
    const fs::path played = fs::temp_directory_path() / ("zrk-hostile-" + name + ".net");
    session.client().startRecording(played.c_str());
    THEROLE = &session.client();
    Packet message(Packet::NETWORK, 256);
    recording.write(message, view);
    message.time = JexNetwork::now();
    message.rewindToRead();
    session.client().processPacket(message);
    THEROLE = nullptr;
    for (int i = 0; i < hostile::kFramesAfter; ++i) session.frame();
    THEROLE = nullptr;
    session.clients.clear();

    for (const char* target : {"fuzz_game_client", "fuzz_game_server"})
        writeInput(seedsOf(source, target) / (name + ".bin"), 0, message);
    if (recording.bEndToEnd) {
        fs::copy_file(
            played, source / "project_top/tests/slow/hostile-server" / ("client-" + name + ".net"),
            fs::copy_options::overwrite_existing);
    }
    fs::remove(played);
    std::printf("%s\n", name.c_str());
}

// The seeds that start each target near what a state holds.
void writeStateSeeds(size_t index, const fs::path& source) {
    const GameState& state = gameStates()[index];
    const std::string name = state.name;
    Session session(state.players);
    StatePlay play(session);
    state.play(play);
    MyClient& client = session.client();
    MyRootObject* root = GameRoles::rootOf(client);
    PlayerInfo* player = root->findPlayerInfoByHostUID(client.hostUID);
    if (!player || !player->ship()) {
        std::fprintf(stderr, "The client of %s holds no ship.\n", name.c_str());
        std::exit(1);
    }
    if (state.focus) {
        JexBase* focus = state.focus(client);
        if (!focus) {
            std::fprintf(stderr, "The client of %s holds no focus.\n", name.c_str());
            std::exit(1);
        }
        const fs::path clientSeeds = seedsOf(source, "fuzz_game_client");
        Packet release(Packet::NETWORK, 256);
        hostile::putCall(release, kReleaseChildren);
        hostile::putObject(release, focus);
        writeInput(clientSeeds / (name + "-release-children.bin"), index, release);
        Packet adopt(Packet::NETWORK, 256);
        hostile::putCall(adopt, kAddChild);
        hostile::putObject(adopt, focus);
        hostile::putObject(adopt, player->ship());
        writeInput(clientSeeds / (name + "-adopts-ship.bin"), index, adopt);
    }

    // The client's own calls, as it sends them to the server.
    THEROLE = &client;
    client.clearCommands();
    player->setInput(Vec3(), Vec3(), true, true, 0, 0, true);
    if (JexBase* overlay = root->contextOverlay.get())
        root->requestCloseOverlay(overlay->objectUID);
    writeInput(seedsOf(source, "fuzz_game_server") / (name + "-input.bin"), index,
               client.commandPacket);
    client.clearCommands();
    for (const char* line : {"hello", "wait", "go left", "gg"}) player->sendChatMessage(line);
    writeInput(seedsOf(source, "fuzz_game_server") / (name + "-chat.bin"), index,
               client.commandPacket);
    client.clearCommands();
    THEROLE = nullptr;

    Packet join(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    THEROLE = session.server.get();
    session.server->writeFullState(&join);
    THEROLE = nullptr;
    const fs::path joinSeed = seedsOf(source, "fuzz_game_join") / (name + "-join.bin");
    FILE* file = std::fopen(joinSeed.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "Cannot write %s\n", joinSeed.c_str());
        std::exit(1);
    }
    std::fputc(static_cast<int>(index), file);
    writeMessages(file, {&join});
    std::fclose(file);
    std::printf("%s\n", name.c_str());
}

// A chain of 7,000 plain objects, as deep a chain as a message holds, hung
// under the root; a flood of pause menus, each with its widgets, that passes
// the bound on the engine objects a role holds.
void writeBoundSeeds(const fs::path& source) {
    const JoinView& join = JoinView::of(0);
    const StateObjects& objects = join.state().objects;
    const Chain chain{objects.find(1), 7000};
    const Flood flood{&OverlayPauseMenu::classInfo, PeerBounds::MOST_HELD_OBJECTS / 16, false,
                      nullptr};
    const struct {
        const char* name;
        JoinChanges changes;
    } seeds[] = {{"deep-chain", {{}, {}, {chain}}}, {"pause-menu-flood", {{}, {flood}, {}}}};
    for (const auto& seed : seeds) {
        BuiltMessage message(Node::MAX_MESSAGE_BYTES);
        join.writeAdditions(seed.changes, message);
        BuiltMessage changed(Node::MAX_MESSAGE_BYTES);
        join.write(seed.changes, changed);
        writeInput(seedsOf(source, "fuzz_game_client") / (std::string(seed.name) + ".bin"), 0,
                   message);
        const fs::path joined =
            seedsOf(source, "fuzz_game_join") / (std::string(seed.name) + "-join.bin");
        FILE* file = std::fopen(joined.c_str(), "wb");
        if (!file) {
            std::fprintf(stderr, "Cannot write %s\n", joined.c_str());
            std::exit(1);
        }
        std::fputc(0, file);
        writeMessages(file, {&changed});
        std::fclose(file);
        std::printf("%s\n", seed.name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path source = fs::absolute(argc > 1 ? argv[1] : ZRK_SOURCE_ROOT);
    LoadedGame::instance();
    for (const hostile::Recording& recording : hostile::recordings())
        writeRecording(recording, source);
    for (size_t i = 0; i < gameStates().size(); ++i) writeStateSeeds(i, source);
    writeBoundSeeds(source);
    return 0;
}

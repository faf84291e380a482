// Writes the saved inputs of a hostile server: for each message of
// support/HostileMessages.h, the message as a seed of both fuzz targets that
// play a hostile peer, and for the first four the recording that a client
// makes of its game when the message arrives, for the program's end-to-end
// playback. Messages and recordings number the classes by the registry's
// sorted names, so they are written again when those change:
//
//     build-asan/fuzz/zrk_hostile_inputs [SOURCE_FOLDER]
//
// It runs the fuzz targets' LAN game in this program, whose classes are the
// game program's own, from the fuzz target's state: the seeds name the
// objects that the target's client holds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzGame.h"
#include "support/HostileMessages.h"

namespace {

using namespace fuzzgame;
namespace fs = std::filesystem;

void writeBytes(const fs::path& path, const Packet& message) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(message.data()), message.getLength());
    if (!file) {
        std::fprintf(stderr, "Cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// The client of a running game records while the message arrives and the
// game plays on; the recording is in place once the client is gone.
void writeInputs(const hostile::Recording& recording, const fs::path& source) {
    const std::string name = recording.name;
    Session session;
    for (int i = 0; i < hostile::kFramesBefore; ++i) session.frame();
    const hostile::ClientView view = hostile::viewOf(*session.client);
    if (!view.root || !view.ship || !view.enemy) {
        std::fprintf(stderr, "The client holds no ship or no enemy for %s.\n", name.c_str());
        std::exit(1);
    }
    const fs::path played = fs::temp_directory_path() / ("zrk-hostile-" + name + ".net");
    session.client->startRecording(played.c_str());
    THEROLE = session.client.get();
    Packet message(Packet::NETWORK, 256);
    recording.write(message, view);
    message.time = JexNetwork::now();
    message.rewindToRead();
    session.client->processPacket(message);
    THEROLE = nullptr;
    for (int i = 0; i < hostile::kFramesAfter; ++i) session.frame();
    THEROLE = nullptr;
    session.client.reset();

    for (const char* target : {"fuzz_game_client", "fuzz_game_server"})
        writeBytes(source / "fuzz/corpus" / target / (name + ".bin"), message);
    if (recording.bEndToEnd) {
        fs::copy_file(
            played, source / "project_top/tests/slow/hostile-server" / ("client-" + name + ".net"),
            fs::copy_options::overwrite_existing);
    }
    fs::remove(played);
    std::printf("%s\n", name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path source = fs::absolute(argc > 1 ? argv[1] : ZRK_SOURCE_ROOT);
    LoadedGame::instance();
    for (const hostile::Recording& recording : hostile::recordings())
        writeInputs(recording, source);
    return 0;
}

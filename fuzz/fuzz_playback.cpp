// Feeds arbitrary bytes to the recording reader as a recording file, and
// executes every message it delivers on a playing client role. Recordings
// are outside input: whatever the file holds, playback ends by itself and
// nothing crashes the program.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzRole.h"
#include "core/GameInfo.h"
#include "core/Packet.h"
#include "files/MemoryStream.h"
#include "net/Client.h"
#include "net/NetPlayback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int objects = startFuzzInput();
    auto* role = new Client(GAME_NAME, 3.6, "Viewer", NetHost::GAME_PLAYBACK);
    {
        auto stream = std::make_unique<MemoryStream>(static_cast<int32_t>(size));
        if (size > 0) std::memcpy(stream->data(), data, size);
        NetPlayback playback(std::move(stream));
        playback.playbackHeader(role->hostUID);
        // Every record is made due at once, so the whole file is read.
        for (int i = 0; i < 4096 && !playback.bEnd; ++i) {
            playback.nextTime = 0.0;
            std::unique_ptr<Packet> message(playback.nextPacket());
            if (!message) continue;
            THEROLE = role;
            role->processPacket(*message);
        }
    }
    destroyRole(role, objects);
    return 0;
}

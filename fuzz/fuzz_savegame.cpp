// Feeds arbitrary bytes to the saved-game reader. Saved games come from the
// user's folder: a short, long or forged one must give no packet, never crash
// or read past the file. With the first input byte odd, the harness puts the
// right digest in front so that the fuzzer reaches the packet behind it,
// which is then read as a game would, every read bounded by its content.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "core/SecretSettings.h"
#include "core/UString.h"
#include "files/Digest16.h"
#include "shell/SavegameFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Packets are engine objects: one engine lives for the whole run.
    static Jex engine;
    JEX = &engine;
    if (size < 1 || size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 1) && bytes.size() >= SavegameFile::DIGEST_SIZE) {
        Digest16 digest;
        computeKeyedDigest(digest, SecretSettings::recordKey(),
                           bytes.data() + SavegameFile::DIGEST_SIZE,
                           int32_t(bytes.size()) - SavegameFile::DIGEST_SIZE);
        std::copy(digest.bytes, digest.bytes + sizeof digest.bytes, bytes.begin());
    }
    static const std::string path = fuzzscratch::file("savegame");
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return 0;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    std::unique_ptr<Packet> packet = SavegameFile::load(path.c_str());
    while (packet && !packet->failed() && !packet->isAtEnd()) {
        int value = 0;
        bool flag = false;
        UString text;
        packet->doInt(value);
        packet->doBool(flag);
        packet->doUString(text, 64, Packet::PEER_TEXT);
    }
    return 0;
}

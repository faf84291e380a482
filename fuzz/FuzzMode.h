#pragma once

// How the game's fuzz targets read an input. Plainly, the input is a byte
// that picks a state of FuzzStates.h, then the message itself, which
// libFuzzer mutates byte by byte. With ZRK_FUZZ_CALLS=1 in the environment the
// rest of the input is a recipe from which the message builder writes a
// well-formed message of the game's own calls on the state's live objects
// (MessageBuilder.h); libFuzzer's byte mutations and crossing of recipes then
// change which calls, targets and arguments the message holds. With
// ZRK_FUZZ_WRITE=FILE as well, each input's built message is written to FILE
// in the plain form (the state byte, then the message), so that an input
// found this way is kept as a plain seed, and its calls are shown.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Packet.h"
#include "net/Node.h"

namespace fuzzgame {

inline bool buildsCalls() {
    static const bool bCalls = [] {
        const char* value = std::getenv("ZRK_FUZZ_CALLS");
        return value && std::strcmp(value, "0") != 0 && *value;
    }();
    return bCalls;
}

// A message of the largest size that the link carries, filled by a call
// repeated many times, with room beyond it for the commands that come after
// (each the size of the biggest states at most). A message built past the
// largest size is no message that a peer could send: it is not played
// (carriedByTheLink).
constexpr int kBuiltMessageCapacity = 2 * Node::MAX_MESSAGE_BYTES;

inline bool carriedByTheLink(const Packet& message) {
    return message.getLength() <= Node::MAX_MESSAGE_BYTES;
}

inline bool writesPlainInput() {
    const char* path = std::getenv("ZRK_FUZZ_WRITE");
    return path && *path;
}

// The plain input's file, its state's byte written.
inline FILE* openPlainInput(size_t state) {
    const char* path = std::getenv("ZRK_FUZZ_WRITE");
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::perror(path);
        std::abort();
    }
    std::fputc(static_cast<int>(state), file);
    return file;
}

inline void writePlainInput(size_t state, const Packet& message) {
    if (!writesPlainInput()) return;
    FILE* file = openPlainInput(state);
    std::fwrite(message.data(), 1, static_cast<size_t>(message.getLength()), file);
    std::fclose(file);
}

// The messages of a join target's plain input, after the state's byte: each
// message (the join first) as its length in four bytes, little-endian, and
// its bytes.
inline void writeMessages(FILE* file, const std::vector<const Packet*>& messages) {
    for (const Packet* message : messages) {
        const uint32_t length = static_cast<uint32_t>(message->getLength());
        const uint8_t head[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                                 uint8_t(length >> 24)};
        std::fwrite(head, 1, sizeof head, file);
        std::fwrite(message->data(), 1, length, file);
    }
}

inline void writePlainMessages(size_t state, const std::vector<const Packet*>& messages) {
    if (!writesPlainInput()) return;
    FILE* file = openPlainInput(state);
    writeMessages(file, messages);
    std::fclose(file);
}

}  // namespace fuzzgame

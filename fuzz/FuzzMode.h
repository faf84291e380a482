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

#include "core/Packet.h"

namespace fuzzgame {

inline bool buildsCalls() {
    static const bool bCalls = [] {
        const char* value = std::getenv("ZRK_FUZZ_CALLS");
        return value && std::strcmp(value, "0") != 0 && *value;
    }();
    return bCalls;
}

// A message big enough for eight calls with the longest texts, or eight
// copies of the biggest states.
constexpr int kBuiltMessageCapacity = 65536;

inline bool writesPlainInput() {
    const char* path = std::getenv("ZRK_FUZZ_WRITE");
    return path && *path;
}

inline void writePlainInput(size_t state, const Packet& message) {
    if (!writesPlainInput()) return;
    const char* path = std::getenv("ZRK_FUZZ_WRITE");
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::perror(path);
        std::abort();
    }
    std::fputc(static_cast<int>(state), file);
    std::fwrite(message.data(), 1, static_cast<size_t>(message.getLength()), file);
    std::fclose(file);
}

}  // namespace fuzzgame

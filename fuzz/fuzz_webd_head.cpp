// Plays a client to the web server's request-head reader: the input's first
// byte picks how the rest arrives (0: whole; n: in pieces of n bytes), and
// the rest is what the client sends.
//
// Whatever the bytes, the reader never takes more than its limit, comes to
// the same request, refusal and count of head bytes however they arrive, and
// a complete head ends just where the empty line ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "RequestHeadReader.h"

namespace {

size_t feed(RequestHeadReader& reader, const char* bytes, size_t size, size_t piece) {
    size_t taken = 0;
    for (size_t at = 0; at < size && reader.state() == RequestHeadReader::State::INCOMPLETE;
         at += piece) {
        taken += reader.take(bytes + at, std::min(piece, size - at));
    }
    return taken;
}

bool same(const Request& a, const Request& b) {
    return a.method == b.method && a.target == b.target && a.path == b.path &&
           a.contentType == b.contentType && a.bodyLength == b.bodyLength;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = data[0] == 0 ? size : data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    --size;

    RequestHeadReader whole;
    const size_t wholeTaken = whole.take(bytes, size);
    RequestHeadReader pieces;
    const size_t piecesTaken = feed(pieces, bytes, size, piece);

    if (wholeTaken != piecesTaken || whole.state() != pieces.state() ||
        whole.refusal() != pieces.refusal() || !same(whole.request(), pieces.request())) {
        __builtin_trap();
    }
    if (wholeTaken > RequestHeadReader::MAX_HEAD) __builtin_trap();
    const bool bEnded = wholeTaken >= 4 && memcmp(bytes + wholeTaken - 4, "\r\n\r\n", 4) == 0 &&
                        std::string(bytes, wholeTaken - 2).find("\r\n\r\n") == std::string::npos;
    switch (whole.state()) {
        case RequestHeadReader::State::INCOMPLETE:
            if (wholeTaken != size) __builtin_trap();
            break;
        case RequestHeadReader::State::COMPLETE:
            if (!bEnded || whole.request().bodyLength > RequestHeadReader::MAX_BODY) {
                __builtin_trap();
            }
            break;
        case RequestHeadReader::State::REFUSED:
            if (whole.refusal() == 431 ? wholeTaken != RequestHeadReader::MAX_HEAD : !bEnded) {
                __builtin_trap();
            }
            break;
    }
    return 0;
}

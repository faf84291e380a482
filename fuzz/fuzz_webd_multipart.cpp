// Plays a client to the web server's multipart reader: the input's first
// byte picks how the body arrives (0: whole; n: in pieces of n bytes), and
// the rest is the body of boundary "xyz".
//
// Whatever the body, the reader hands on the same parts and comes to the
// same outcome however it arrives, never more than its limit of parts, each
// part's data handed on between its start and its end, and nothing once its
// closing delimiter is in; and a body it takes holds each part's data just
// before a delimiter.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "MultipartReader.h"

namespace {

const std::string BOUNDARY = "xyz";

class Parts : public MultipartSink {
public:
    int beginPart(std::string_view field, std::string_view file) override {
        ++calls;
        if (bOpen) __builtin_trap();
        bOpen = true;
        names.push_back(std::string(field) + '\0' + std::string(file));
        data.emplace_back();
        return 0;
    }
    int partData(const char* bytes, size_t size) override {
        ++calls;
        if (!bOpen || size == 0) __builtin_trap();
        data.back().append(bytes, size);
        return 0;
    }
    int endPart() override {
        ++calls;
        if (!bOpen) __builtin_trap();
        bOpen = false;
        return 0;
    }

    std::vector<std::string> names;
    std::vector<std::string> data;
    bool bOpen = false;
    size_t calls = 0;
    bool bComplete = false;
};

int read(const char* bytes, size_t size, size_t piece, Parts& parts) {
    MultipartReader reader(BOUNDARY, parts);
    for (size_t at = 0; at < size; at += piece) {
        const size_t callsBefore = parts.calls;
        const bool bWasComplete = reader.isComplete();
        const int status = reader.write(bytes + at, std::min(piece, size - at));
        if (bWasComplete && parts.calls != callsBefore) __builtin_trap();
        if (status != 0) return status;
    }
    if (reader.parts() != parts.names.size()) __builtin_trap();
    parts.bComplete = reader.isComplete();
    return reader.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = data[0] == 0 ? std::max<size_t>(size, 1) : data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    --size;

    Parts whole;
    const int wholeStatus = read(bytes, size, std::max<size_t>(size, 1), whole);
    Parts pieces;
    const int piecesStatus = read(bytes, size, piece, pieces);
    if (wholeStatus != piecesStatus || whole.names != pieces.names || whole.data != pieces.data ||
        whole.bComplete != pieces.bComplete) {
        __builtin_trap();
    }
    if (whole.names.size() > MultipartReader::MAX_PARTS) __builtin_trap();
    if (wholeStatus == 0) {
        const std::string body = "\r\n" + std::string(bytes, size);
        for (const std::string& part : whole.data) {
            if (body.find(part + "\r\n--" + BOUNDARY) == std::string::npos) __builtin_trap();
        }
    }
    return 0;
}

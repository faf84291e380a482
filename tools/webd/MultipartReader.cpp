/*
 * Cuts a form upload into parts as it arrives, keeping only the bytes that cannot be judged yet.
 * write() appends to _pending and has advance() step through the stages until more bytes are
 * needed, something fails or the closing delimiter is met; then it drops the bytes dealt with. The
 * stages go round from delimiter to part head to part data, and the sink is called in that same
 * order. The first failure, from the sink or a format check, stays for good, and finish() turns a
 * body cut short into 400.
 */
#include "MultipartReader.h"

#include <strings.h>

#include <algorithm>

namespace {

// key is "; name=\"": the value runs from after it to the next quote.
std::string_view dispositionParameter(std::string_view partHead, std::string_view key) {
    // The "; " at the start of both keys keeps the search for name from matching inside filename.
    // A missing parameter, an unclosed quote and an empty value all come back empty.
    const size_t at = partHead.find(key);
    if (at == std::string_view::npos) return std::string_view();
    const size_t start = at + key.size();
    const size_t end = partHead.find('"', start);
    return end == std::string_view::npos ? std::string_view() : partHead.substr(start, end - start);
}

}  // namespace

std::string MultipartReader::boundaryOf(const std::string& contentType) {
    if (strncasecmp(contentType.c_str(), "multipart/form-data", 19) != 0) return std::string();
    const size_t at = contentType.find("boundary=");
    if (at == std::string::npos) return std::string();
    std::string boundary = contentType.substr(at + 9);
    boundary = boundary.substr(0, boundary.find(';'));
    if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"') {
        boundary = boundary.substr(1, boundary.size() - 2);
    }
    return boundary;
}

// The body's first delimiter has no CR LF of its own before it: the one held
// from the start stands for it.
MultipartReader::MultipartReader(const std::string& boundary, MultipartSink& sink)
    : _sink(sink), _delimiter("\r\n--" + boundary), _pending("\r\n") {}

int MultipartReader::write(const char* bytes, size_t size) {
    if (_failure != 0 || _stage == Stage::END) return _failure;
    _pending.append(bytes, size);
    size_t at = 0;
    while (_failure == 0 && advance(at)) {
    }
    _pending.erase(0, at);
    // The erase moved the held bytes down by at, so the offset moves with them and the header
    // search goes on at the same byte.
    _searched -= std::min(_searched, at);
    return _failure;
}

int MultipartReader::finish() {
    if (_failure == 0 && _stage != Stage::END) _failure = 400;
    return _failure;
}

// Moves on through the held bytes from at; false when it needs more.
bool MultipartReader::advance(size_t& at) {
    switch (_stage) {
        case Stage::PREAMBLE:
        case Stage::PART_DATA: {
            const size_t found = _pending.find(_delimiter, at);
            // Without a match, the tail may still be the start of a delimiter. With the boundary
            // XY the delimiter has 6 bytes, so of 20 held bytes 15 go on and 5 wait.
            const size_t keep = std::min(_pending.size() - at, _delimiter.size() - 1);
            const size_t end = found != std::string::npos ? found : _pending.size() - keep;
            if (_stage == Stage::PART_DATA && end > at) {
                _failure = _sink.partData(_pending.data() + at, end - at);
            }
            at = end;
            if (found == std::string::npos || _failure != 0) return false;
            at += _delimiter.size();
            // The first delimiter ends only the preamble, so no endPart() goes with it.
            if (_stage == Stage::PART_DATA) _failure = _sink.endPart();
            _stage = Stage::AFTER_DELIMITER;
            return _failure == 0;
        }
        case Stage::AFTER_DELIMITER:
            if (_pending.size() - at < 2) return false;
            if (_pending.compare(at, 2, "--") == 0) {
                _stage = Stage::END;
                return false;
            }
            // The closing "--" was ruled out above, so a body of exactly MAX_PARTS parts can still
            // end.
            if (_pending.compare(at, 2, "\r\n") != 0 || _parts == MAX_PARTS) {
                _failure = 400;
                return false;
            }
            at += 2;
            _searched = at;
            _stage = Stage::PART_HEAD;
            return true;
        case Stage::PART_HEAD:
            return beginPart(at);
        case Stage::END:
            break;
    }
    return false;
}

// The header lines end with an empty line, which counts towards their limit.
bool MultipartReader::beginPart(size_t& at) {
    const size_t headEnd = _pending.find("\r\n\r\n", _searched);
    if (headEnd == std::string::npos) {
        _searched = std::max(at, _pending.size() - std::min<size_t>(_pending.size(), 3));
        // The end would need at least one more byte, which puts the head past the limit.
        if (_pending.size() - at >= MAX_PART_HEAD) _failure = 400;
        return false;
    }
    if (headEnd + 4 - at > MAX_PART_HEAD) {
        _failure = 400;
        return false;
    }
    // The names are views into _pending, which keeps its bytes until write() erases them after the
    // loop.
    const std::string_view partHead = std::string_view(_pending).substr(at, headEnd - at);
    ++_parts;
    _failure = _sink.beginPart(dispositionParameter(partHead, "; name=\""),
                               dispositionParameter(partHead, "; filename=\""));
    at = headEnd + 4;
    _stage = Stage::PART_DATA;
    return _failure == 0;
}

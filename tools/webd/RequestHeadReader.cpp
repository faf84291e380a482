/*
 * Collects a request head piece by piece, then checks and splits it in one go. take() gathers
 * bytes until the empty line shows up or the limit is reached; parse() then reads the request line
 * and the headers and returns 0 or the status to refuse with. The state leaves INCOMPLETE once and
 * never returns, so one reader serves one request. The gathered text is freed at that point, and
 * only the fields in _request remain.
 */
#include "RequestHeadReader.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

namespace {

const char* const LINE_END = "\r\n";
const char* const HEAD_END = "\r\n\r\n";

bool isNamed(const std::string& name, const char* expected) {
    return strcasecmp(name.c_str(), expected) == 0;
}

// The value of a header line, without the white space around it.
std::string trimmed(const std::string& text, size_t start, size_t end) {
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.substr(start, end - start);
}

}  // namespace

size_t RequestHeadReader::take(const char* bytes, size_t size) {
    if (_state != State::INCOMPLETE) return 0;
    // _head never grows past MAX_HEAD, so the subtraction cannot wrap.
    const size_t taken = std::min(size, MAX_HEAD - _head.size());
    _head.append(bytes, taken);
    const size_t end = _head.find(HEAD_END, _searched);
    if (end == std::string::npos) {
        // The end may begin in the last three bytes.
        _searched = _head.size() < 3 ? 0 : _head.size() - 3;
        if (_head.size() == MAX_HEAD) {
            _state = State::REFUSED;
            _refusal = 431;
            std::string().swap(_head);
        }
        return taken;
    }
    // If 50 bytes arrive at once and the end is found at 36, the head takes 40 and 10 are beyond:
    // the caller is told 40 and keeps the rest as body. The end was not there before this call, so
    // beyond is never more than taken.
    const size_t beyond = _head.size() - (end + 4);
    _head.resize(end);
    _refusal = parse();
    _state = _refusal == 0 ? State::COMPLETE : State::REFUSED;
    std::string().swap(_head);
    return taken - beyond;
}

int RequestHeadReader::parse() {
    size_t lineEnd = std::min(_head.find(LINE_END), _head.size());
    const size_t space1 = _head.find(' ');
    // With no space in the first line, space2 stays npos and fails the check below.
    const size_t space2 = space1 < lineEnd ? _head.find(' ', space1 + 1) : std::string::npos;
    if (space1 == 0 || space2 >= lineEnd || space2 == space1 + 1 ||
        _head.compare(space2 + 1, 5, "HTTP/") != 0) {
        return 400;
    }
    _request.method = _head.substr(0, space1);
    _request.target = _head.substr(space1 + 1, space2 - space1 - 1);
    _request.path = _request.target.substr(0, _request.target.find('?'));

    bool bTransferEncoding = false;
    bool bLengthGiven = false;
    bool bTypeGiven = false;
    std::string length;
    while (lineEnd < _head.size()) {
        const size_t start = lineEnd + 2;
        lineEnd = std::min(_head.find(LINE_END, start), _head.size());
        const size_t colon = _head.find(':', start);
        // A colon past lineEnd belongs to a later line, so this line has none.
        if (colon >= lineEnd || colon == start) return 400;
        const std::string name = _head.substr(start, colon - start);
        if (name.find_first_of(" \t") != std::string::npos) return 400;
        const std::string value = trimmed(_head, colon + 1, lineEnd);
        if (isNamed(name, "Transfer-Encoding")) {
            bTransferEncoding = true;
        } else if (isNamed(name, "Content-Length")) {
            // The texts are compared, not the numbers: 5 and 05 disagree.
            if (bLengthGiven && value != length) return 400;
            bLengthGiven = true;
            length = value;
        } else if (isNamed(name, "Content-Type") && !bTypeGiven) {
            bTypeGiven = true;
            _request.contentType = value;
        }
    }
    // Checked after the loop, so a malformed line anywhere gives 400 first, and for every method.
    if (bTransferEncoding) return 501;
    if (_request.method != "POST") return 0;
    if (!bLengthGiven) return 411;
    if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos) return 400;
    // A length that does not fit the integer reads as its largest value.
    const uint64_t bodyLength = strtoull(length.c_str(), nullptr, 10);
    if (bodyLength > MAX_BODY) return 413;
    _request.bodyLength = bodyLength;
    return 0;
}

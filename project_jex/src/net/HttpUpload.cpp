/*
 * Builds a multipart body in memory, sends it in one blocking request on a detached thread and
 * reports back through a shared outcome block. Parts gather behind delimiters whose offsets are
 * recorded; starting closes the body, picks a boundary that no part's data holds and copies
 * address and body into a job. The worker writes the texts first and stores the final status last,
 * with release order. Polling loads that status with acquire order, so once failed or done shows,
 * the texts can be read without a lock.
 */
#include "net/HttpUpload.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <system_error>
#include <thread>

#include "core/ErrorManager.h"
#include "net/HttpRequest.h"

namespace {

const std::string BOUNDARY = "---------------------------7d33992b80330";
const size_t BOUNDARY_DASHES = 27;
const size_t BOUNDARY_DIGITS = BOUNDARY.size() - BOUNDARY_DASHES;
// Room kept for the part headers and the closing line beyond the data.
const size_t PART_HEADER_ROOM = 1024;

bool isSafeName(const UString& name) {
    return name.str().find_first_of("\"\r\n") == std::string::npos;
}

// The digits that follow every run of "--" and the boundary's dashes in the
// body, except at the body's own delimiters: a boundary must be none of them.
std::set<std::string> digitsAfterDashes(const std::string& body,
                                        const std::vector<size_t>& ownOffsets) {
    const size_t dashes = BOUNDARY_DASHES + 2;
    std::set<std::string> taken;
    size_t run = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '-') {
            ++run;
            continue;
        }
        // The byte at i follows the run, so i less 27 is where the boundary text would start, the
        // offset appendDelimiter recorded. The binary search needs ascending offsets, which holds
        // because the body only grows.
        bool own = run == dashes &&
                   std::binary_search(ownOffsets.begin(), ownOffsets.end(), i - BOUNDARY_DASHES);
        // A longer run counts too, since its last 29 dashes can begin a match. Near the body's end
        // substr may give fewer than 13 characters, which can equal no candidate.
        if (run >= dashes && !own) taken.insert(body.substr(i, BOUNDARY_DIGITS));
        run = 0;
    }
    return taken;
}

// The mask keeps 52 bits and the padding keeps leading zeros, so the result is 13 hex digits for
// any index; index 1 gives 1b6b12e4ff7d7. The multiplier is odd, so indexes below 2^52 all give
// different values and the search in chooseBoundary ends.
std::string candidateDigits(uint64_t index) {
    const uint64_t mask = (uint64_t(1) << (4 * BOUNDARY_DIGITS)) - 1;
    uint64_t value = (0x7d33992b80330ull + index * 0x9e3779b97f4a7ull) & mask;
    char digits[32];
    snprintf(digits, sizeof digits, "%0*llx", static_cast<int>(BOUNDARY_DIGITS),
             static_cast<unsigned long long>(value));
    return digits;
}

// Bytes below 32 never reach the screen from a server's reply.
UString cleanLine(const std::string& line) {
    UString clean;
    for (char c : line) {
        // Without the cast, bytes above 127 would be negative where char is signed, and UTF-8 text
        // would be dropped.
        if (static_cast<unsigned char>(c) >= 32) clean += c;
    }
    return clean;
}

}  // namespace

HttpUpload::HttpUpload(const UString& host, const UString& path)
    : _outcome(std::make_shared<Outcome>()), _host(host), _path(path) {}

HttpUpload::~HttpUpload() = default;

bool HttpUpload::addField(const UString& name, const UString& fileName, const char* data,
                          int32_t length) {
    JEX_ASSERT(length >= 0 && (data || length == 0));
    // Both checks come before the first append, so a refusal leaves the body as it was. The size
    // limit keeps the body within the int32_t length that run passes on, with room for the closing
    // line from start.
    if (!isSafeName(name) || !isSafeName(fileName)) return false;
    size_t extra = name.length() + fileName.length() + PART_HEADER_ROOM;
    if (_body.size() + static_cast<size_t>(length) + extra > INT32_MAX) return false;
    appendDelimiter();
    _body += "\r\nContent-Disposition: form-data; name=\"" + name.str() + "\"";
    if (!fileName.isEmpty()) {
        _body += "; filename=\"" + fileName.str() + "\"\r\nContent-Type: application/octet-stream";
    }
    _body += "\r\n\r\n";
    _body.append(data, static_cast<size_t>(length));
    return true;
}

// No delimiter is added: the bytes continue the last part's data, or precede the first delimiter
// when there is no part yet.
bool HttpUpload::appendBody(const char* bytes, int32_t length) {
    JEX_ASSERT(length >= 0 && (bytes || length == 0));
    if (_body.size() + static_cast<size_t>(length) + PART_HEADER_ROOM > INT32_MAX) return false;
    _body.append(bytes, static_cast<size_t>(length));
    return true;
}

void HttpUpload::appendDelimiter() {
    // The leading CR LF belongs to the delimiter, not to the data before it. The offset is taken
    // after "--", so a replacement covers the boundary alone.
    _body += "\r\n--";
    _boundaryOffsets.push_back(_body.size());
    _body += BOUNDARY;
}

// Keeps the usual boundary unless some data holds it; a replacement has the
// same length, so it is written over the delimiters already in the body.
std::string HttpUpload::chooseBoundary() const {
    std::set<std::string> taken = digitsAfterDashes(_body, _boundaryOffsets);
    std::string digits = BOUNDARY.substr(BOUNDARY_DASHES);
    for (uint64_t index = 1; taken.count(digits) > 0; ++index) digits = candidateDigits(index);
    return std::string(BOUNDARY_DASHES, '-') + digits;
}

void HttpUpload::start() {
    JEX_ASSERT_TEXT(!_started, "An upload is started once.");
    _started = true;
    auto job = std::make_shared<Job>();
    job->outcome = _outcome;
    job->url = _host.str() + _path.str();
    if (!_body.empty()) {
        // The closing delimiter goes in before the boundary is chosen, so that its offset is
        // listed and it is rewritten with the others.
        appendDelimiter();
        _body += "--\r\n";
        std::string boundary = chooseBoundary();
        for (size_t offset : _boundaryOffsets) _body.replace(offset, boundary.size(), boundary);
        job->contentType = "Content-Type: multipart/form-data; boundary=" + boundary;
        job->body = _body;
    }
    // Running from here on, so an owner never sees idle while the worker is
    // about to begin.
    _outcome->status.store(STATUS_RUNNING, std::memory_order_release);
    // If no thread can be created, no worker shares the outcome, so it may be written here; the
    // owner learns of it through poll.
    try {
        std::thread(threadMain, job).detach();
    } catch (const std::system_error& error) {
        _outcome->errorText =
            formatString("Error creating thread (result=%d)", error.code().value());
        _outcome->status.store(STATUS_FAILED, std::memory_order_release);
    }
}

int32_t HttpUpload::poll() {
    int32_t current = _outcome->status.load(std::memory_order_acquire);
    // The worker has finished once failed or done shows, so nothing races this reset.
    if (current == STATUS_FAILED || current == STATUS_DONE) {
        _outcome->status.store(STATUS_IDLE, std::memory_order_relaxed);
    }
    return current;
}

int32_t HttpUpload::status() const {
    return _outcome->status.load(std::memory_order_acquire);
}

const UString& HttpUpload::errorText() const {
    return _outcome->errorText;
}

const UString& HttpUpload::responseText() const {
    return _outcome->responseText;
}

const std::vector<UString>& HttpUpload::responseLines() const {
    return _outcome->responseLines;
}

void HttpUpload::threadMain(std::shared_ptr<Job> job) {
    run(*job);
}

void HttpUpload::run(Job& job) {
    HttpResponse response;
    if (job.body.empty()) {
        response = http_request(job.url.c_str(), nullptr, HTTP_GET, 0);
    } else {
        HttpRequest request;
        request.extraHeader = job.contentType;
        request.data = job.body.data();
        request.length = static_cast<int32_t>(job.body.size());
        response = http_request(job.url.c_str(), &request, HTTP_POST, HTTP_NO_FORM_TYPE);
    }
    Outcome& outcome = *job.outcome;
    if (response.errorNumber != 0) {
        outcome.errorText = formatString("Request failed (error %d:%s)", response.errorNumber,
                                         response.errorText.c_str());
        outcome.status.store(STATUS_FAILED, std::memory_order_release);
        return;
    }
    // A reply without a header end leaves the status empty, which atoi reads as 0, so it fails
    // here just as a 302 or 404 does.
    int code = atoi(response.status);
    if (code < 200 || code > 299) {
        outcome.errorText =
            formatString("Failed with HTTP status code %s (%s)", response.status, response.reason);
        outcome.status.store(STATUS_FAILED, std::memory_order_release);
        return;
    }
    if (response.length > 0) {
        // Read as zero-terminated text, so a zero byte inside the reply ends it. Other control
        // bytes stay in this text; only the split lines lose them.
        outcome.responseText = UString(response.data.c_str());
        splitLines(outcome.responseText, outcome.responseLines);
    }
    outcome.status.store(STATUS_DONE, std::memory_order_release);
}

// Lines end at LF, with one CR before it removed; a final LF adds no empty line.
void HttpUpload::splitLines(const UString& text, std::vector<UString>& lines) {
    const std::string& s = text.str();
    size_t start = 0;
    while (start < s.size()) {
        size_t lf = s.find('\n', start);
        size_t end = lf == std::string::npos ? s.size() : lf;
        // Testing end > start keeps an empty line from looking at the byte before it: "a\r\n\nb"
        // gives "a", an empty line and "b".
        size_t cut = (lf != std::string::npos && end > start && s[end - 1] == '\r') ? end - 1 : end;
        lines.push_back(cleanLine(s.substr(start, cut - start)));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
}

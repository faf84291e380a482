/*
 * Answers a request by its exact path and method, in steps that follow its arrival. With the head
 * alone, refusalBeforeBody can turn a POST away and beginUpload opens a place in the store; once
 * the body is in, answer picks the reply and, for an upload page, has the store keep the upload.
 * These steps look the path up in one table, so they agree on what an upload page is. The store is
 * only referred to and must outlive the Site.
 */
#include "Site.h"

#include <algorithm>
#include <iterator>

#include "IncomingUpload.h"
#include "MultipartReader.h"
#include "UploadStore.h"

namespace {

struct UploadPage {
    const char* path;
    const char* kind;  // the stored folders' name
};

// A kind must be lower-case letters alone: readUploadName takes no other when the store is opened
// again, and such folders would then belong to no client and never give way.
const UploadPage UPLOAD_PAGES[] = {
    {"/zrk/highscoreupload.php", "highscoreupload"},
    {"/zrk/careerupload.php", "careerupload"},
    {"/zrk/crashreport.php", "crashreport"},
};

const UploadPage* uploadPageAt(const std::string& path) {
    for (const UploadPage& page : UPLOAD_PAGES) {
        if (path == page.path) return &page;
    }
    return nullptr;
}

struct LinkPage {
    const char* path;
    const char* title;
};

const LinkPage LINK_PAGES[] = {
    {"/", "ZRK"},
    {"/zrk/onlinehelp.php", "ZRK online help"},
    {"/zrk/highscoretable.php", "ZRK high-score table"},
    {"/zrk/careertable.php", "ZRK career table"},
};

const char* const NETTEST_PATH = "/zrk/nettest.php";

Reply linkPage(const LinkPage& page) {
    Reply reply;
    reply.type = "text/html";
    reply.body = std::string("<html><head><title>") + page.title + "</title></head><body><h1>" +
                 page.title + "</h1><p>This page is served by the local test server.</p>" +
                 "</body></html>\n";
    return reply;
}

}  // namespace

bool Site::isNetTestKind(const std::string& kind) {
    return std::find(std::begin(NETTEST_KINDS), std::end(NETTEST_KINDS), kind) !=
           std::end(NETTEST_KINDS);
}

Site::Site(std::string matchmaker, std::string netTestKind, UploadStore& store)
    : _matchmaker(std::move(matchmaker)), _netTestKind(std::move(netTestKind)), _store(store) {}

uint64_t Site::bodyLimit(const Request& request) {
    return uploadPageAt(request.path) ? RequestHeadReader::MAX_BODY : SMALL_BODY;
}

bool Site::isUpload(const Request& request) {
    return request.method == "POST" && uploadPageAt(request.path);
}

std::optional<Reply> Site::refusalBeforeBody(const Request& request) {
    // The length is weighed first, so an oversized upload gets 413 whatever its type. On a page
    // that stores nothing, 16384 bytes pass and 16385 do not.
    if (request.bodyLength > bodyLimit(request)) return Reply::refusal(413);
    if (uploadPageAt(request.path) && MultipartReader::boundaryOf(request.contentType).empty()) {
        Reply refusal = Reply::refusal(400);
        refusal.note = "an upload that is not multipart/form-data";
        return refusal;
    }
    return std::nullopt;
}

std::unique_ptr<IncomingUpload> Site::beginUpload(const Request& request, uint32_t client,
                                                  int& refusal) {
    const std::string boundary = MultipartReader::boundaryOf(request.contentType);
    if (request.method != "POST" || !uploadPageAt(request.path) || boundary.empty()) {
        // refusal is left as it was, which lets the caller tell a body to drop from one the store
        // refused, provided it starts at 0.
        return nullptr;
    }
    return _store.begin(boundary, request.bodyLength, client, refusal);
}

Reply Site::answer(const Request& request, IncomingUpload* upload) {
    // Methods come before paths, so a PUT to an upload page gets 501 and not 405.
    if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
        return Reply::refusal(501);
    }
    if (const UploadPage* page = uploadPageAt(request.path)) {
        return acceptUpload(request, page->kind, upload);
    }
    if (request.path == NETTEST_PATH) return netTest();
    for (const LinkPage& page : LINK_PAGES) {
        if (request.path == page.path) return linkPage(page);
    }
    return Reply::refusal(404);
}

Reply Site::acceptUpload(const Request& request, const char* kind, IncomingUpload* upload) {
    if (request.method != "POST") return Reply::refusal(405);
    if (!upload) return Reply::refusal(400);
    int refusal = 0;
    // The store fills in refusal whenever the name is empty. The upload stays the caller's, so its
    // parts can still be counted afterwards.
    const std::string folder = _store.store(*upload, kind, refusal);
    if (folder.empty()) return Reply::refusal(refusal);
    Reply reply;
    reply.body = "Stored as " + folder + ", " + std::to_string(upload->parts()) + " parts.\n";
    reply.note = "stored " + folder;
    return reply;
}

Reply Site::netTest() const {
    Reply reply;
    if (_netTestKind == "missing") {
        reply = Reply::refusal(404);
    } else if (_netTestKind == "address") {
        reply.body = _matchmaker;
    } else if (_netTestKind == "text") {
        reply.body = "Server is busy.\r\nPlease try again later.\n";
    } else if (_netTestKind == "noheader") {
        reply.bRaw = true;
        // There is no blank line after the headers, so the address stands where another header
        // would.
        reply.body = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n" + _matchmaker;
    } else if (_netTestKind == "huge") {
        reply.body = _matchmaker + "\n" + std::string(HUGE_REPLY, 'x');
    } else {
        // This also answers a kind outside NETTEST_KINDS, since the constructor checks none.
        reply.body = std::string("Line\x01one\x1e\x1f") + "\r\nLine\x1b[2Jtwo\x7f\n";
    }
    reply.note = "network test: " + _netTestKind;
    return reply;
}

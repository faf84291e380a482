/*
 * Checks how Site chooses its reply to a request, using a real UploadStore in a scratch folder and
 * no network connection. A POST goes through beginUpload, the upload's write and then answer, in
 * the order that the post helper keeps; a request without a body goes straight to answer with a
 * null upload. The limits and refusals that apply before a body is read are static and need only
 * the request's head. The last test needs no store: it covers how a finished reply becomes the
 * bytes of a message.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IncomingUpload.h"
#include "LogClock.h"
#include "RequestLog.h"
#include "ServerLog.h"
#include "Site.h"
#include "UploadStore.h"
#include "support/ScratchFolder.h"

namespace {

class SiteTest : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        std::vector<std::string> removed;
        std::string error;
        store = UploadStore::open(root.string() + "/store", 1 << 20, log, removed, error);
        // The tests dereference store, so it must not be null: a fatal failure here keeps
        // googletest from running the test's body.
        ASSERT_TRUE(store) << error;
    }

    static Request request(const char* method, const char* path) {
        Request r;
        r.method = method;
        r.target = path;
        // The path is the target without its query: "/zrk/highscoretable.php?x=1" gives
        // "/zrk/highscoretable.php". Without a '?', find returns npos and substr keeps the whole
        // target.
        r.path = r.target.substr(0, r.target.find('?'));
        return r;
    }

    // Sends a POST with the body through the site as the server does.
    Reply post(Site& site, const char* path, const std::string& type, const std::string& body) {
        Request r = request("POST", path);
        r.contentType = type;
        r.bodyLength = body.size();
        int refusal = 0;
        std::unique_ptr<IncomingUpload> upload = site.beginUpload(r, 0x7F000001u, refusal);
        EXPECT_EQ(0, refusal);
        if (upload) {
            EXPECT_EQ(0, upload->write(body.data(), body.size()));
        }
        return site.answer(r, upload.get());
    }

    // The store logs only what it removes, which these tests never make it.
    std::unique_ptr<FILE, int (*)(FILE*)> logFile{tmpfile(), fclose};
    // The order of these members matters: the server log is built from the file and the clock, and
    // the request log from the server log. They are destroyed in reverse, so the store goes before
    // the log it was opened with, and the file is closed last.
    LogClock clock;
    ServerLog serverLog{logFile.get(), clock};
    RequestLog log{serverLog, 1};
    std::unique_ptr<UploadStore> store;
};

TEST_F(SiteTest, AnswersItsPages) {
    Site site("192.0.2.10:23010", "address", *store);
    struct Case {
        const char* method;
        const char* path;
        int code;
        const char* body;  // its beginning
    };
    const Case cases[] = {
        {"GET", "/", 200, "<html>"},
        {"GET", "/zrk/onlinehelp.php", 200, "<html>"},
        {"HEAD", "/zrk/highscoretable.php?x=1", 200, "<html>"},
        {"GET", "/zrk/careertable.php", 200, "<html>"},
        {"GET", "/zrk/nettest.php", 200, "192.0.2.10:23010"},
        {"GET", "/zrk/unknown.php", 404, "404 Not Found\n"},
        {"GET", "/zrk/highscoreupload.php", 405, "405 Method Not Allowed\n"},
        {"DELETE", "/", 501, "501 Not Implemented\n"},
    };
    for (const Case& c : cases) {
        const Reply reply = site.answer(request(c.method, c.path), nullptr);
        EXPECT_EQ(c.code, reply.code) << c.method << " " << c.path;
        // rfind from position 0 can match only at the start, so it gives 0 just when the body
        // begins with the expected text. The HEAD case expects a body too, as it is Reply::message
        // that leaves it out.
        EXPECT_EQ(0u, reply.body.rfind(c.body, 0)) << c.method << " " << c.path;
    }
}

// A body is read only for a page that stores it; others take a small one.
TEST_F(SiteTest, PagesThatStoreNothingTakeSmallBodies) {
    for (const char* path : {"/", "/zrk/nettest.php", "/zrk/onlinehelp.php", "/zrk/unknown.php"}) {
        EXPECT_EQ(Site::SMALL_BODY, Site::bodyLimit(request("POST", path))) << path;
    }
    for (const char* path :
         {"/zrk/highscoreupload.php", "/zrk/careerupload.php", "/zrk/crashreport.php?x=1"}) {
        // The query on the last path must not cost it the large limit.
        EXPECT_EQ(RequestHeadReader::MAX_BODY, Site::bodyLimit(request("POST", path))) << path;
    }
}

// A body that could never be taken is refused before it is read, so that
// its sender holds no place while it comes: one past its page's limit, and
// an upload page's body that is not multipart, which could never be stored.
TEST_F(SiteTest, BodiesThatCouldNeverBeTakenAreRefusedAtOnce) {
    const std::string MULTIPART = "multipart/form-data; boundary=xyz";
    struct Case {
        const char* path;
        std::string type;
        uint64_t length;
        int refusal;  // 0: the body is read
    };
    // A multipart type that names no boundary is refused like any other type. The limit itself is
    // still allowed: SMALL_BODY bytes are read, and one more gives 413. Pages that store nothing
    // do not mind the type, so "/" takes three bytes of none.
    const Case cases[] = {
        {"/zrk/crashreport.php", "", 122880, 400},
        {"/zrk/highscoreupload.php?x=1", "text/plain", 856, 400},
        {"/zrk/careerupload.php", "multipart/form-data", 856, 400},
        {"/zrk/crashreport.php", MULTIPART, RequestHeadReader::MAX_BODY, 0},
        {"/zrk/nettest.php", MULTIPART, Site::SMALL_BODY + 1, 413},
        {"/zrk/nettest.php", MULTIPART, Site::SMALL_BODY, 0},
        {"/", "", 3, 0},
    };
    for (const Case& c : cases) {
        Request r = request("POST", c.path);
        r.contentType = c.type;
        r.bodyLength = c.length;
        const std::optional<Reply> refusal = Site::refusalBeforeBody(r);
        EXPECT_EQ(c.refusal, refusal ? refusal->code : 0) << c.path << " " << c.type;
    }
}

TEST_F(SiteTest, NetworkTestAnswersTheKindItWasGiven) {
    struct Case {
        const char* kind;
        int code;
        std::string body;
    };
    // Bodies are compared whole, so the control bytes must come through unchanged. The head that
    // "noheader" shows is part of the body itself, with no blank line before the address.
    const Case cases[] = {
        {"address", 200, "192.0.2.10:23010"},
        {"text", 200, "Server is busy.\r\nPlease try again later.\n"},
        {"missing", 404, "404 Not Found\n"},
        {"noheader", 200, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n192.0.2.10:23010"},
        {"control", 200, "Line\x01one\x1e\x1f\r\nLine\x1b[2Jtwo\x7f\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Site::isNetTestKind(c.kind));
        Site site("192.0.2.10:23010", c.kind, *store);
        const Reply reply = site.answer(request("GET", "/zrk/nettest.php"), nullptr);
        EXPECT_EQ(c.code, reply.code) << c.kind;
        EXPECT_EQ(c.body, reply.body) << c.kind;
    }
    Site huge("192.0.2.10:23010", "huge", *store);
    EXPECT_EQ(Site::HUGE_REPLY + 17,
              huge.answer(request("GET", "/zrk/nettest.php"), nullptr).body.size());
    EXPECT_FALSE(Site::isNetTestKind("other"));
}

TEST_F(SiteTest, UploadPagesStoreMultipartBodies) {
    Site site("192.0.2.10:23010", "address", *store);
    const std::string body =
        "--xyz\r\nContent-Disposition: form-data; name=\"HSTfile\"; filename=\"a.hst\"\r\n\r\n"
        "record\r\n--xyz--\r\n";
    const Reply stored =
        post(site, "/zrk/highscoreupload.php", "multipart/form-data; boundary=xyz", body);
    EXPECT_EQ(200, stored.code);
    EXPECT_EQ("Stored as highscoreupload-1, 1 parts.\n", stored.body);
    // The file is named after the part's place and its field name, not the sent filename "a.hst".
    // The line break before the closing delimiter belongs to the delimiter, so just the six bytes
    // of "record" are stored.
    EXPECT_EQ("record", readFile(root / "store" / "highscoreupload-1" / "01-HSTfile"));

    // The post helper does not ask refusalBeforeBody, so this 400 comes from answer, which has to
    // refuse such a body as well.
    EXPECT_EQ(400, post(site, "/zrk/careerupload.php", "text/plain", "a=b").code)
        << "a body that is not multipart";
    // Other pages read a POST's body and drop it.
    const Reply netTest = post(site, "/zrk/nettest.php", "multipart/form-data; boundary=xyz", body);
    EXPECT_EQ("192.0.2.10:23010", netTest.body);
    // The iterator lists hidden entries too, so a count of one shows that neither the refused
    // upload nor the network test left anything beside highscoreupload-1.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(root.string() + "/store"),
                               std::filesystem::directory_iterator()));
}

TEST(Reply, MessageHasItsHeadAndBody) {
    Reply reply = Reply::refusal(507);
    // The length of 25 is the 24 characters of "507 Insufficient Storage" and its newline. HEAD
    // below announces the same length, though no body follows.
    EXPECT_EQ(
        "HTTP/1.0 507 Insufficient Storage\r\nContent-Type: text/plain\r\nContent-Length: 25"
        "\r\n\r\n507 Insufficient Storage\n",
        reply.message("POST"));
    EXPECT_EQ(
        "HTTP/1.0 507 Insufficient Storage\r\nContent-Type: text/plain\r\nContent-Length: 25"
        "\r\n\r\n",
        reply.message("HEAD"));
    // A raw reply is its body alone, without status line or headers. The flag is read when the
    // message is made, so it can be set on a finished reply.
    reply.bRaw = true;
    EXPECT_EQ("507 Insufficient Storage\n", reply.message("GET"));
}

}  // namespace

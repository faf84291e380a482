/*
 * Sends requests through http_request to a small server on the loopback address, which answers
 * with a prepared reply and keeps what it received. A test can so compare both sides: the exact
 * bytes of the request and the fields of the response. Failures that belong to the transport or to
 * the request itself appear in errorNumber, while an HTTP status such as 404 does not. Further
 * tests call the parsing functions directly with tables of cases, and the last group reads files
 * and folders through file addresses.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "net/HttpRequest.h"
#include "support/LoopbackResponder.h"

namespace {

using namespace std::string_literals;

// The head gives no length, so under HTTP/1.0 the body ends where the connection does.
const char* const OK_HEAD = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
// The lines that close a request's head, down to the empty one. An extra header goes between the
// first two, so the test of a HEAD request spells its head out.
const char* const HEAD_TAIL = "User-Agent: hget/1.2\r\nPragma: no-cache\r\nAccept: */*\r\n\r\n";

// The address has no scheme, so the tests that use it also rely on http being assumed. The result
// is a temporary: its c_str() lasts to the end of the statement with the call.
std::string local(int port, const char* path) {
    return "127.0.0.1:" + std::to_string(port) + path;
}

// Sets "http_proxy" for one test and removes it afterwards.
class ProxySetting {
public:
    // The environment belongs to the whole process, and the 1 lets this value replace one that is
    // already there.
    explicit ProxySetting(const std::string& value) { setenv("http_proxy", value.c_str(), 1); }
    // Runs even when a failed assertion leaves the test early, so that later tests do not go
    // through a proxy that has gone.
    ~ProxySetting() { unsetenv("http_proxy"); }
};

TEST(HttpRequest, GetSendsTheExactHeadAndReturnsTheBody) {
    LoopbackResponder server(std::string(OK_HEAD) + "hello");
    HttpResponse response =
        http_request(local(server.port(), "/zrk/nettest.php").c_str(), nullptr, HTTP_GET, 0);
    // The Host line names the host without its port, although the address has one.
    EXPECT_EQ(std::string("GET /zrk/nettest.php HTTP/1.0\r\nHost: 127.0.0.1\r\n") + HEAD_TAIL,
              server.request());
    EXPECT_EQ(0, response.errorNumber) << response.errorText;
    EXPECT_STREQ("200", response.status);
    EXPECT_STREQ("OK", response.reason);
    EXPECT_EQ("hello", response.data);
    EXPECT_EQ(5, response.length);
    // The head is handed over when HTTP_RETURN_HEADER asks for it; with flags of 0 the field stays
    // empty.
    EXPECT_TRUE(response.header.empty());
}

TEST(HttpRequest, AnAddressWithoutPathAsksForTheRoot) {
    LoopbackResponder server(OK_HEAD);
    std::string url = "http://127.0.0.1:" + std::to_string(server.port());
    HttpRequest request;
    // A method number of 17 goes out as a GET.
    http_request(url.c_str(), &request, 17, 0);
    EXPECT_EQ(std::string("GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n") + HEAD_TAIL, server.request());
    // The caller's request is also written to: the call leaves the socket's number in it.
    EXPECT_GE(request.socket, 0);
}

TEST(HttpRequest, ProxiedGetCarriesTheCallersAddressAndNamesTheProxy) {
    LoopbackResponder proxy(std::string(OK_HEAD) + "via proxy");
    // The path after the proxy's port must have no effect, and the request below shows no trace of
    // it.
    ProxySetting setting("http://127.0.0.1:" + std::to_string(proxy.port()) + "/ignored");
    // Names under .invalid do not resolve, so an answer can have come through the proxy alone. The
    // address goes into the request line just as the caller wrote it, with no scheme added.
    HttpResponse response = http_request("webhost.invalid/zrk/nettest.php", nullptr, HTTP_GET, 0);
    EXPECT_EQ(std::string("GET webhost.invalid/zrk/nettest.php HTTP/1.0\r\nHost: 127.0.0.1\r\n") +
                  HEAD_TAIL,
              proxy.request());
    EXPECT_EQ("via proxy", response.data);
}

TEST(HttpRequest, IgnoreProxyFlagConnectsDirectly) {
    LoopbackResponder server(OK_HEAD);
    // Nothing listens on the proxy's port, so a request that went there would be refused.
    ProxySetting setting("http://127.0.0.1:" + std::to_string(LoopbackResponder::unusedPort()));
    HttpResponse response =
        http_request(local(server.port(), "/x").c_str(), nullptr, HTTP_GET, HTTP_IGNORE_PROXY);
    EXPECT_EQ(0, response.errorNumber) << response.errorText;
    EXPECT_EQ(0u, server.request().find("GET /x HTTP/1.0\r\n"));
}

TEST(HttpRequest, PostHeadDependsOnTheFormTypeFlag) {
    struct Case {
        int32_t flags;
        const char* typeLines;
    };
    // With the flag, the caller's type line stands alone. Without it the form type is sent as
    // well, ahead of the caller's line.
    const Case cases[] = {
        {HTTP_NO_FORM_TYPE, "Content-Type: text/x-test\r\n"},
        {0, "Content-Type: application/x-www-form-urlencoded\r\nContent-Type: text/x-test\r\n"},
    };
    for (const Case& c : cases) {
        LoopbackResponder server(OK_HEAD);
        // The zero byte and the line break inside the body show that its length comes from the
        // caller: strlen would stop after 1 byte, not 5.
        const char body[] = "a\0b\r\n";
        HttpRequest request;
        request.extraHeader = "Content-Type: text/x-test";
        request.data = body;
        request.length = 5;
        http_request(local(server.port(), "/up").c_str(), &request, HTTP_POST, c.flags);
        EXPECT_EQ(std::string("POST /up HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n") +
                      c.typeLines + HEAD_TAIL + std::string(body, 5),
                  server.request());
    }
}

// Far more than a socket takes in one write: every byte still arrives.
TEST(HttpRequest, LargeBodyIsSentWhole) {
    LoopbackResponder server(OK_HEAD);
    std::string body(4 << 20, '\0');
    // Neighbouring bytes differ and the pattern repeats after 32768 bytes, not 256, so a piece
    // that slipped out of place spoils the comparison.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 >> 7);
    HttpRequest request;
    request.data = body.data();
    request.length = static_cast<int32_t>(body.size());
    HttpResponse response =
        http_request(local(server.port(), "/big").c_str(), &request, HTTP_POST, HTTP_NO_FORM_TYPE);
    EXPECT_EQ(0, response.errorNumber) << response.errorText;
    std::string received = server.request();
    // A shorter request must stop the test here, as the unsigned subtraction below would wrap
    // around.
    ASSERT_GE(received.size(), body.size());
    // Compared as a truth value, so that a failure does not print two texts of 4 MB.
    EXPECT_TRUE(received.compare(received.size() - body.size(), body.size(), body) == 0);
}

TEST(HttpRequest, HeadPutsTheExtraLineAfterTheUserAgent) {
    LoopbackResponder server("HTTP/1.0 200 OK\r\nX: 1\r\n\r\n");
    HttpRequest request;
    request.extraHeader = "X-Test: 1";
    HttpResponse response =
        http_request(local(server.port(), "/h").c_str(), &request, HTTP_HEAD, 0);
    EXPECT_EQ(
        "HEAD /h HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: hget/1.2\r\nX-Test: 1\r\n"
        "Pragma: no-cache\r\nAccept: */*\r\n\r\n",
        server.request());
    // For a HEAD request the reply's head itself is the data, without HTTP_RETURN_HEADER.
    EXPECT_EQ("HTTP/1.0 200 OK\r\nX: 1\r\n\r\n", response.data);
}

TEST(HttpRequest, NotFoundKeepsItsReasonAndBody) {
    LoopbackResponder server("HTTP/1.0 404 Not Found\r\n\r\nmissing");
    HttpResponse response =
        http_request(local(server.port(), "/none").c_str(), nullptr, HTTP_GET, HTTP_RETURN_HEADER);
    // The exchange itself worked, so a 404 leaves the error number at 0 and callers have to look
    // at the status.
    EXPECT_EQ(0, response.errorNumber);
    EXPECT_STREQ("404", response.status);
    EXPECT_STREQ("Not Found", response.reason);
    EXPECT_EQ("missing", response.data);
    // The head includes the empty line that ends it, and the data starts right after.
    EXPECT_EQ("HTTP/1.0 404 Not Found\r\n\r\n", response.header);
}

TEST(HttpRequest, ReplyWithoutHeaderEndHasNoStatusAndNoBody) {
    // The status line is complete, but no empty line follows, so nothing of the reply is used: the
    // status stays empty too, and no error is set.
    LoopbackResponder server("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nno end");
    HttpResponse response = http_request(local(server.port(), "/").c_str(), nullptr, HTTP_GET, 0);
    EXPECT_EQ(0, response.errorNumber);
    EXPECT_STREQ("", response.status);
    EXPECT_STREQ("", response.reason);
    EXPECT_EQ(0, response.length);
    EXPECT_TRUE(response.data.empty());
}

TEST(HttpRequest, OverlongReplyIsCutAtTheCapAndReported) {
    std::string head = OK_HEAD;
    LoopbackResponder server(head + std::string(2 * HTTP_MAX_REPLY, 'x'));
    HttpResponse response = http_request(local(server.port(), "/").c_str(), nullptr, HTTP_GET, 0);
    // The cut reply is still parsed: the error stands beside a valid status and the part of the
    // body that was kept.
    EXPECT_EQ(EMSGSIZE, response.errorNumber);
    EXPECT_STREQ("200", response.status);
    // The cap covers head and body together, so the head's bytes are taken off what is left for
    // the body.
    EXPECT_EQ(HTTP_MAX_REPLY - static_cast<int32_t>(head.size()), response.length);
    EXPECT_EQ(std::string::npos, response.data.find_first_not_of('x'));
}

TEST(HttpRequest, ReplyOfExactlyTheCapIsWhole) {
    std::string head = OK_HEAD;
    // Head and body add up to the cap exactly. Together with the test above this fixes the limit:
    // a full reply is no error, a longer one is.
    LoopbackResponder server(head + std::string(HTTP_MAX_REPLY - head.size(), 'y'));
    HttpResponse response = http_request(local(server.port(), "/").c_str(), nullptr, HTTP_GET, 0);
    EXPECT_EQ(0, response.errorNumber);
    EXPECT_EQ(HTTP_MAX_REPLY - static_cast<int32_t>(head.size()), response.length);
}

TEST(HttpRequest, ServerThatNeverAnswersEndsInTheTimeOut) {
    LoopbackResponder server("", LoopbackResponder::Mode::NeverAnswer);
    HttpRequest request;
    // A short limit of the request's own keeps the test from waiting long for a server that stays
    // silent.
    request.timeoutMs = 200;
    HttpResponse response =
        http_request(local(server.port(), "/slow").c_str(), &request, HTTP_GET, 0);
    EXPECT_EQ(ETIMEDOUT, response.errorNumber);
    EXPECT_FALSE(response.errorText.empty());
    EXPECT_STREQ("", response.status);
}

TEST(HttpRequest, TransportFailuresCarryTheSystemError) {
    // No one listens on the port, so the connection fails at once and the system's number and text
    // are passed on.
    HttpResponse refused =
        http_request(local(LoopbackResponder::unusedPort(), "/").c_str(), nullptr, HTTP_GET, 0);
    EXPECT_EQ(ECONNREFUSED, refused.errorNumber);
    EXPECT_EQ("Connection refused", refused.errorText);
}

TEST(HttpRequest, RequestsThatCannotBeSentFailBeforeConnecting) {
    struct Case {
        const char* url;
        int32_t method;
        int expectedError;
    };
    const Case cases[] = {
        {"ftp://127.0.0.1/file", HTTP_GET, 0},             // needs a proxy: nothing recorded
        {"file:///etc/hostname", HTTP_HEAD, 0},            // only a GET reads files
        {"127.0.0.1:1/post", HTTP_POST, EINVAL},           // a POST without data
        {"127.0.0.1:1/a\r\nX-Evil: 1", HTTP_GET, EINVAL},  // a line break in the target
        {"127.0.0.1:99999/", HTTP_GET, EINVAL},            // no such port
    };
    for (const Case& c : cases) {
        HttpResponse response = http_request(c.url, nullptr, c.method, 0);
        // Port 1 or a bad port would give another error if a connection were tried; EINVAL shows
        // that the request was turned down beforehand.
        EXPECT_EQ(c.expectedError, response.errorNumber) << c.url;
        EXPECT_STREQ("", response.status) << c.url;
        EXPECT_TRUE(response.data.empty()) << c.url;
    }
}

TEST(HttpParseResponse, StatusLineAndBodyCases) {
    struct Case {
        std::string reply;
        const char* status;
        std::string reason;
        std::string body;
    };
    // The status and reason are cleaned and bounded: control characters drop out, and a reason of
    // 40 letters keeps 31. A line without a space has neither, yet its body is found, while a head
    // without an empty line gives nothing. Two bare line feeds end a head as well. The s suffix
    // keeps zero bytes in a literal.
    const Case cases[] = {
        {"HTTP/1.0 404 Not Found\r\n\r\n", "404", "Not Found", ""},
        {"HTTP/1.0 204 No Content\n\n", "204", "No Content", ""},
        {"HTTP/1.0 200\r\n\r\nbody", "200", "", "body"},
        {"HTTP/1.0 200 OK\r\n\r\nz\0z\0"s, "200", "OK", "z\0z\0"s},
        {"HTTP/1.0 500 " + std::string(40, 'r') + "\r\n\r\n", "500", std::string(31, 'r'), ""},
        {"HTTP/1.0 2\x01"
         "0 O\x1e"
         "K\r\n\r\n",
         "20", "OK", ""},
        {"NOSPACE\r\n\r\nbody", "", "", "body"},
        {"HTTP/1.0 200 OK\r\nonly a header", "", "", ""},
    };
    for (const Case& c : cases) {
        // Pointer and size are passed, so a zero byte in the body does not end it.
        HttpResponse response = http_parse_response(c.reply.data(), c.reply.size(), HTTP_GET, 0);
        EXPECT_STREQ(c.status, response.status) << c.reply;
        EXPECT_EQ(c.reason, response.reason) << c.reply;
        EXPECT_EQ(c.body, response.data) << c.reply;
        EXPECT_EQ(static_cast<int32_t>(c.body.size()), response.length);
    }
}

TEST(HttpParseUrl, SplitsSchemeHostPortAndPath) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    };
    // A port that is no plain decimal number or lies above 65535 comes back as 0, which marks it
    // as invalid, while an absent one becomes 80. The scheme keeps the letters' case, and an
    // absent path becomes "/".
    const Case cases[] = {
        {"webhost/zrk/nettest.php", "http", "webhost", 80, "/zrk/nettest.php"},
        {"http://webhost:8080", "http", "webhost", 8080, "/"},
        {"HTTPS://h:1/a/b?c=d", "HTTPS", "h", 1, "/a/b?c=d"},
        {"h:0x50/", "http", "h", 0, "/"},
        {"h:70000/", "http", "h", 0, "/"},
        {"", "http", "", 80, "/"},
    };
    for (const Case& c : cases) {
        std::string scheme, host;
        // Starts at a value that no case expects, so a port that was not written shows.
        int port = -1;
        EXPECT_EQ(c.path, http_parse_url(c.url, scheme, host, port)) << c.url;
        EXPECT_EQ(c.scheme, scheme) << c.url;
        EXPECT_EQ(c.host, host) << c.url;
        EXPECT_EQ(c.port, port) << c.url;
    }
}

TEST(HttpFindBody, FindsTheFirstEmptyLine) {
    struct Case {
        const char* bytes;
        int offset;  // -1: none
    };
    // The offset is that of the first byte after the empty line: 1 + 2 + 2 = 5 for "a" and two
    // full line ends, 1 + 1 + 2 = 4 for the mixed pair. A final carriage return without its line
    // feed does not count.
    const Case cases[] = {
        {"a\r\n\r\nbody", 5}, {"a\n\nbody", 3}, {"a\n\r\n", 4}, {"a\r\n\r", -1},
        {"a\r\nb\r\n", -1},   {"\n\n", 2},      {"", -1},
    };
    for (const Case& c : cases) {
        int32_t length = static_cast<int32_t>(strlen(c.bytes));
        const char* body = http_find_body(c.bytes, length);
        // A null result becomes -1, so that one comparison serves both outcomes.
        EXPECT_EQ(c.offset, body ? static_cast<int>(body - c.bytes) : -1) << c.bytes;
    }
}

TEST(HttpGetHeader, FindsTheFirstLineThatFits) {
    const char* header =
        "HTTP/1.0 200 OK\r\ncontent-type:   text/plain\r\nX-Long: 0123456789\r\n"
        "X-Long: short\r\nX-NoCr: open\nX-NoCr: closed\r\n\r\n";
    struct Case {
        const char* name;
        size_t destSize;
        const char* expected;  // null: none fits
    };
    // Names match in any letter case and the blanks before the value are skipped. A value too long
    // for the given size is passed over in favour of a later line of the same name: with 8 bytes
    // the ten digits give way to "short". A line that ends without a carriage return is passed
    // over too.
    const Case cases[] = {
        {"Content-Type:", 32, "text/plain"}, {"X-Long:", 8, "short"},
        {"X-Long:", 32, "0123456789"},       {"X-NoCr:", 32, "closed"},
        {"X-Missing:", 32, nullptr},         {"X-Long:", 6, nullptr},
    };
    for (const Case& c : cases) {
        char dest[64] = "untouched";
        const char* found = http_get_header(header, 0, c.name, dest, c.destSize);
        if (c.expected) {
            // On success the result is the caller's own buffer, not a place inside the header.
            ASSERT_EQ(dest, found) << c.name;
            EXPECT_STREQ(c.expected, dest) << c.name;
        } else {
            EXPECT_EQ(nullptr, found) << c.name;
        }
    }
}

// Gives each test a new folder of its own under /tmp and removes it with its contents afterwards,
// so that listings hold just what the test wrote.
class FileUrl : public ::testing::Test {
protected:
    void SetUp() override {
        // An array, not a pointer to a literal, because mkdtemp writes the folder's real name over
        // the six X's.
        char pattern[] = "/tmp/zrk-fileurl-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        _folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    void write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before it is fetched. Binary mode leaves the bytes as they are.
        std::ofstream(_folder + "/" + name, std::ios::binary) << bytes;
    }
    HttpResponse fetch(const std::string& path) {
        // The path must be absolute: its leading slash follows the two of the scheme, which leaves
        // the host empty.
        return http_request(("file://" + path).c_str(), nullptr, HTTP_GET, 0);
    }

    std::string _folder;
};

TEST_F(FileUrl, RegularFileIsReturnedWholeWithItsZeroBytes) {
    // The length is given because the text has zero bytes, one of them last: 3 + 1 + 3 + 1 = 8.
    std::string bytes("one\0two\0", 8);
    write("data.bin", bytes);
    HttpResponse response = fetch(_folder + "/data.bin");
    EXPECT_EQ(0, response.errorNumber);
    EXPECT_EQ(bytes, response.data);
    EXPECT_EQ(8, response.length);
}

TEST_F(FileUrl, MissingPathCarriesTheSystemError) {
    EXPECT_EQ(ENOENT, fetch(_folder + "/missing").errorNumber);
}

TEST_F(FileUrl, DirectoryListingLinksEveryEntryWithNamesEscaped) {
    // The name holds characters that have a meaning in HTML or in an address, so both kinds of
    // escaping are put to use.
    write("a<b>&\"c'.txt", "x");
    write("tool", "#!");
    // The execute permission is what earns the file its "*" in the listing.
    chmod((_folder + "/tool").c_str(), 0755);
    std::filesystem::create_directory(_folder + "/sub");
    write(".hidden", "");
    HttpResponse response = fetch(_folder);
    const std::string& page = response.data;
    EXPECT_EQ(0u, page.find("<HTML><HEAD><TITLE>Index of " + _folder +
                            "</TITLE></HEAD>\n"
                            "<BODY BGCOLOR=\"#99cc99\"><H4>Index of " +
                            _folder + "</H4>\n<PRE>\n"));
    // The same name is escaped in two ways: percent codes inside the link, such as %3C for "<",
    // and entities in the visible text, where the apostrophe stays as it is.
    EXPECT_NE(std::string::npos,
              page.find("<A HREF=\"a%3Cb%3E%26%22c%27.txt\">a&lt;b&gt;&amp;&quot;c'.txt</A>\n"));
    EXPECT_NE(std::string::npos, page.find("<A HREF=\"tool\">tool</A>*\n"));
    EXPECT_NE(std::string::npos, page.find("<A HREF=\"sub/\">sub/</A>\n"));
    EXPECT_EQ(std::string::npos, page.find(".hidden"));
    EXPECT_EQ(std::string::npos, page.find("a<b"));
    // The last match starts exactly its own length before the end, so nothing follows the closing
    // tags.
    EXPECT_EQ(page.size() - strlen("</PRE>\n</BODY></HTML>\n"),
              page.rfind("</PRE>\n</BODY></HTML>\n"));
}

TEST_F(FileUrl, ParentLinkIgnoresOneTrailingSlash) {
    std::filesystem::create_directories(_folder + "/p/q");
    // The link itself ends in a slash. Were the trailing slash of "/p/q/" not ignored, the parent
    // would come out as "/p/q/" itself.
    const std::string parent = "<A HREF=\"file://" + _folder + "/p/\">Parent Directory</A><P>\n";
    EXPECT_NE(std::string::npos, fetch(_folder + "/p/q").data.find(parent));
    EXPECT_NE(std::string::npos, fetch(_folder + "/p/q/").data.find(parent));
    // The root has nothing above it, so its parent link leads back to the root.
    EXPECT_NE(std::string::npos,
              fetch("/").data.find("<A HREF=\"file:///\">Parent Directory</A><P>\n"));
}

}  // namespace

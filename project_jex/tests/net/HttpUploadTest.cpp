#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/HttpUpload.h"
#include "support/LoopbackResponder.h"
#include "support/UploadWait.h"

namespace {

const std::string BOUNDARY = "---------------------------7d33992b80330";

std::string hostOf(const LoopbackResponder& server) {
    return "127.0.0.1:" + std::to_string(server.port());
}

std::string bodyOf(const std::string& request) {
    return request.substr(request.find("\r\n\r\n") + 4);
}

std::string boundaryOf(const std::string& request) {
    const std::string key = "boundary=";
    size_t at = request.find(key) + key.size();
    return request.substr(at, request.find("\r\n", at) - at);
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(HttpUpload, FieldsAreSentAsTheExactMultipartPost) {
    LoopbackResponder server("HTTP/1.0 200 OK\r\n\r\nthanks");
    HttpUpload upload(hostOf(server).c_str(), "/zrk/highscoreupload.php");
    const char record[] = {'\0', '\r', '\n', '-', '\xff'};
    ASSERT_TRUE(upload.addField("gameName", "", "ZRK", 3));
    ASSERT_TRUE(upload.addField("HSTfile", "ZRK.hst", record, sizeof record));
    ASSERT_TRUE(upload.addField("empty", "", nullptr, 0));
    upload.start();
    ASSERT_EQ(HttpUpload::STATUS_DONE, pollUntilFinished(upload)) << upload.errorText().c_str();

    const std::string delimiter = "\r\n--" + BOUNDARY + "\r\n";
    const std::string body =
        delimiter + "Content-Disposition: form-data; name=\"gameName\"\r\n\r\nZRK" + delimiter +
        "Content-Disposition: form-data; name=\"HSTfile\"; filename=\"ZRK.hst\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        std::string(record, sizeof record) + delimiter +
        "Content-Disposition: form-data; name=\"empty\"\r\n\r\n" + "\r\n--" + BOUNDARY + "--\r\n";
    const std::string head =
        "POST /zrk/highscoreupload.php HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: " +
        std::to_string(body.size()) +
        "\r\nContent-Type: multipart/form-data; boundary=" + BOUNDARY +
        "\r\nUser-Agent: hget/1.2\r\nPragma: no-cache\r\nAccept: */*\r\n\r\n";
    EXPECT_EQ(head + body, server.request());
    EXPECT_EQ("thanks", std::string(upload.responseText().c_str()));
}

TEST(HttpUpload, WithoutFieldsItSendsAPlainGet) {
    LoopbackResponder server("HTTP/1.0 200 OK\r\n\r\n1.2.3.4:5678\n");
    HttpUpload upload(hostOf(server).c_str(), "/zrk/nettest.php");
    upload.start();
    ASSERT_EQ(HttpUpload::STATUS_DONE, pollUntilFinished(upload));
    EXPECT_EQ(
        "GET /zrk/nettest.php HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: hget/1.2\r\n"
        "Pragma: no-cache\r\nAccept: */*\r\n\r\n",
        server.request());
    ASSERT_EQ(1u, upload.responseLines().size());
    EXPECT_EQ(UString("1.2.3.4:5678"), upload.responseLines()[0]);
}

TEST(HttpUpload, PollReportsRunningThenDoneOnce) {
    LoopbackResponder server("HTTP/1.0 204 No Content\r\n\r\n",
                             LoopbackResponder::Mode::AnswerWhenReleased);
    HttpUpload upload(hostOf(server).c_str(), "/zrk/careerupload.php");
    upload.addField("PROfile", "p.pro", "x", 1);
    EXPECT_EQ(HttpUpload::STATUS_IDLE, upload.poll());
    upload.start();
    EXPECT_EQ(HttpUpload::STATUS_RUNNING, upload.poll());
    server.request();
    EXPECT_EQ(HttpUpload::STATUS_RUNNING, upload.poll());
    EXPECT_EQ(HttpUpload::STATUS_RUNNING, upload.status());
    server.release();
    EXPECT_EQ(HttpUpload::STATUS_DONE, pollUntilFinished(upload));
    EXPECT_EQ(HttpUpload::STATUS_IDLE, upload.poll());
    EXPECT_EQ(HttpUpload::STATUS_IDLE, upload.status());
    EXPECT_TRUE(upload.responseText().isEmpty());
    EXPECT_TRUE(upload.responseLines().empty());
    EXPECT_TRUE(upload.errorText().isEmpty());
}

TEST(HttpUpload, ReplyIsSplitIntoCleanLines) {
    struct Case {
        std::string body;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"first\r\nsecond", {"first", "second"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"tab\there\x1e{ff0000}\r\r\n", {"tabhere{ff0000}"}},
        {std::string("cut\0after", 9), {"cut"}},
    };
    for (const Case& c : cases) {
        LoopbackResponder server("HTTP/1.0 200 OK\r\n\r\n" + c.body);
        HttpUpload upload(hostOf(server).c_str(), "/r");
        upload.start();
        ASSERT_EQ(HttpUpload::STATUS_DONE, pollUntilFinished(upload));
        std::vector<std::string> lines;
        for (const UString& line : upload.responseLines()) lines.push_back(line.str());
        EXPECT_EQ(c.lines, lines) << c.body;
    }
}

TEST(HttpUpload, FailuresAreReportedOnceWithTheirText) {
    struct Case {
        std::string reply;  // empty: nothing listens
        const char* errorText;
    };
    const Case cases[] = {
        {"HTTP/1.0 404 Not Found\r\n\r\nnope", "Failed with HTTP status code 404 (Not Found)"},
        {"HTTP/1.0 200 OK\r\nno header end", "Failed with HTTP status code  ()"},
        {"", "Request failed (error 111:Connection refused)"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LoopbackResponder> server;
        if (!c.reply.empty()) server = std::make_unique<LoopbackResponder>(c.reply);
        int port = server ? server->port() : LoopbackResponder::unusedPort();
        HttpUpload upload(("127.0.0.1:" + std::to_string(port)).c_str(), "/zrk/crashreport.php");
        upload.addField("gameName", "", "ZRK", 3);
        upload.start();
        EXPECT_EQ(HttpUpload::STATUS_FAILED, pollUntilFinished(upload)) << c.errorText;
        EXPECT_EQ(HttpUpload::STATUS_IDLE, upload.poll());
        EXPECT_EQ(std::string(c.errorText), upload.errorText().str());
        EXPECT_TRUE(upload.responseLines().empty());
    }
}

TEST(HttpUpload, NamesThatWouldBreakThePartHeaderAreRefused) {
    const char* const names[][2] = {
        {"a\"b", ""}, {"a\rb", ""}, {"a\nb", ""}, {"ok", "f\"ile"}, {"ok", "f\r\nX: y"},
    };
    for (const auto& name : names) {
        LoopbackResponder server("HTTP/1.0 200 OK\r\n\r\n");
        HttpUpload upload(hostOf(server).c_str(), "/p");
        EXPECT_FALSE(upload.addField(name[0], name[1], "d", 1));
        upload.start();
        ASSERT_EQ(HttpUpload::STATUS_DONE, pollUntilFinished(upload));
        EXPECT_EQ(0u, server.request().find("GET /p HTTP/1.0\r\n")) << "nothing was added";
    }
}

TEST(HttpUpload, BoundaryFoundInTheDataIsReplaced) {
    LoopbackResponder server("HTTP/1.0 200 OK\r\n\r\n");
    HttpUpload upload(hostOf(server).c_str(), "/p");
    const std::string data = "before\r\n--" + BOUNDARY + "\r\nafter --" + BOUNDARY + "--\r\n";
    upload.addField("first", "f.bin", data.data(), static_cast<int32_t>(data.size()));
    upload.addField("second", "", "2", 1);
    upload.start();
    ASSERT_EQ(HttpUpload::STATUS_DONE, pollUntilFinished(upload));
    const std::string request = server.request();
    const std::string boundary = boundaryOf(request);
    const std::string body = bodyOf(request);
    EXPECT_NE(BOUNDARY, boundary);
    EXPECT_EQ(BOUNDARY.size(), boundary.size());
    EXPECT_EQ(3u, occurrences(body, "--" + boundary));
    EXPECT_EQ(2u, occurrences(body, "--" + BOUNDARY));
    EXPECT_NE(std::string::npos, body.find("\r\n\r\n" + data + "\r\n--" + boundary + "\r\n"));
}

// The worker holds its own copies: deleting the upload while it runs leaves
// nothing behind that it still uses (checked under AddressSanitizer).
TEST(HttpUpload, OwnerMayDeleteTheUploadWhileItRuns) {
    LoopbackResponder server("HTTP/1.0 200 OK\r\n\r\nline one\nline two\n",
                             LoopbackResponder::Mode::AnswerWhenReleased);
    auto upload = std::make_unique<HttpUpload>(hostOf(server).c_str(), "/zrk/careerupload.php");
    std::string data(4096, 'd');
    upload->addField("PROdiskfile", "profile.pro", data.data(), static_cast<int32_t>(data.size()));
    upload->start();
    data.assign(4096, 'X');
    upload.reset();
    EXPECT_NE(std::string::npos, server.request().find(std::string(4096, 'd')));
    server.release();
    EXPECT_TRUE(server.waitForClientClose());
    // The worker's last steps follow the close of its socket.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace

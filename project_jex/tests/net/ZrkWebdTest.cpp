#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/HttpRequest.h"
#include "net/HttpUpload.h"
#include "support/LoopbackResponder.h"
#include "support/UploadWait.h"
#include "support/WebServerProcess.h"

namespace {

// Runs the project's web server on a free port with a fresh store folder for
// the tests of this suite.
class ZrkWebd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _server = new WebServerProcess;
        ASSERT_TRUE(_server->isListening()) << "zrk-webd did not start";
        _port = _server->port();
        _folder = _server->folder();
        _store = _server->store();
    }

    static void TearDownTestSuite() {
        delete _server;
        _server = nullptr;
    }

    static std::string host() { return "127.0.0.1:" + std::to_string(_port); }
    static std::string url(const char* path) { return host() + path; }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Sends the upload and returns the folder the server stored it in, which
    // its one-line reply names.
    static std::string send(HttpUpload& upload) {
        upload.start();
        EXPECT_EQ(HttpUpload::STATUS_DONE, pollUntilFinished(upload)) << upload.errorText().c_str();
        std::string reply = upload.responseText().str();
        const std::string prefix = "Stored as ";
        if (reply.compare(0, prefix.size(), prefix) != 0) return std::string();
        return _store + "/" + reply.substr(prefix.size(), reply.find(',') - prefix.size());
    }

    // A raw connection to the server, for clients that stall; -1 when none could be made.
    static int openConnection() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            fd = -1;
        }
        return fd;
    }

    // A connection that has sent the given bytes and then nothing more.
    static int openStalled(const std::string& sent) {
        int fd = openConnection();
        if (fd >= 0 && ::send(fd, sent.data(), sent.size(), 0) != ssize_t(sent.size())) {
            close(fd);
            fd = -1;
        }
        return fd;
    }

    static bool isAnsweredOrClosed(int fd) {
        pollfd entry{fd, POLLIN, 0};
        return poll(&entry, 1, 0) != 0;
    }

    static WebServerProcess* _server;
    static int _port;
    static std::string _folder;
    static std::string _store;
};

WebServerProcess* ZrkWebd::_server = nullptr;
int ZrkWebd::_port = 0;
std::string ZrkWebd::_folder;
std::string ZrkWebd::_store;

TEST_F(ZrkWebd, NetworkTestAnswersTheMatchmakerAddress) {
    HttpUpload upload(host().c_str(), "/zrk/nettest.php");
    upload.addField("gameName", "", "ZRKXmasdemo", 11);
    upload.addField("gameVersion", "", "3.60", 4);
    upload.start();
    ASSERT_EQ(HttpUpload::STATUS_DONE, pollUntilFinished(upload)) << upload.errorText().c_str();
    EXPECT_EQ(WebServerProcess::MATCHMAKER, upload.responseText().str());
}

TEST_F(ZrkWebd, ScoreRecordIsStoredByteForByte) {
    std::string record(856, '\0');
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i * 7 + (i >> 8));
    HttpUpload upload(host().c_str(), "/zrk/highscoreupload.php");
    upload.addField("HSTfile", "ZRKXmasdemo.hst", record.data(), 856);
    std::string folder = send(upload);
    ASSERT_FALSE(folder.empty()) << upload.responseText().c_str();
    EXPECT_EQ(0u, folder.rfind(_store + "/highscoreupload-", 0));
    EXPECT_EQ(record, readFile(folder + "/01-HSTfile"));
    EXPECT_EQ("01-HSTfile\tHSTfile\tZRKXmasdemo.hst\n", readFile(folder + "/parts.txt"));
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(folder),
                               std::filesystem::directory_iterator()));
}

TEST_F(ZrkWebd, CrashReportWithTwoFilesIsStoredPartByPart) {
    std::string log = "Line one\r\nLine two\n--";
    log += "-----------------------------7d33992b80330\r\n";  // the usual delimiter inside the data
    std::string screenshot(45678, '\0');
    for (size_t i = 0; i < screenshot.size(); ++i) screenshot[i] = static_cast<char>(i % 251);
    HttpUpload upload(host().c_str(), "/zrk/crashreport.php");
    upload.addField("gameName", "", "ZRKXmasdemo", 11);
    upload.addField("gameVersion", "", "3.60", 4);
    upload.addField("crashLog", "/home/p/.zrk/crash.log", log.data(), int32_t(log.size()));
    upload.addField("crashScreenshot", "/home/p/.zrk/crash.jpg", screenshot.data(),
                    int32_t(screenshot.size()));
    std::string folder = send(upload);
    ASSERT_FALSE(folder.empty()) << upload.responseText().c_str();
    EXPECT_EQ(0u, folder.rfind(_store + "/crashreport-", 0));
    EXPECT_EQ("ZRKXmasdemo", readFile(folder + "/01-gameName"));
    EXPECT_EQ("3.60", readFile(folder + "/02-gameVersion"));
    EXPECT_EQ(log, readFile(folder + "/03-crashLog"));
    EXPECT_EQ(screenshot, readFile(folder + "/04-crashScreenshot"));
}

TEST_F(ZrkWebd, RepeatedFieldNamesAreKeptApart) {
    HttpUpload upload(host().c_str(), "/zrk/careerupload.php");
    upload.addField("PROfile", "/p/a.pro", "summary", 7);
    upload.addField("PROfile", "/p/a.pro", "summary", 7);
    upload.addField("PROdiskfile", "/p/a.pro", "", 0);
    upload.addField("../../escape", "", "x", 1);
    std::string folder = send(upload);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ("summary", readFile(folder + "/01-PROfile"));
    EXPECT_EQ("summary", readFile(folder + "/02-PROfile"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/03-PROdiskfile"));
    EXPECT_EQ("", readFile(folder + "/03-PROdiskfile"));
    EXPECT_EQ("x", readFile(folder + "/04-______escape"));
    // Names are listed as sent, with bytes outside printable ASCII replaced.
    EXPECT_EQ(
        "01-PROfile\tPROfile\t/p/a.pro\n02-PROfile\tPROfile\t/p/a.pro\n"
        "03-PROdiskfile\tPROdiskfile\t/p/a.pro\n04-______escape\t../../escape\t\n",
        readFile(folder + "/parts.txt"));
}

TEST_F(ZrkWebd, PagesAndRefusals) {
    struct Case {
        const char* path;
        int32_t method;
        const char* status;
        const char* reason;
    };
    const Case cases[] = {
        {"/zrk/onlinehelp.php", HTTP_GET, "200", "OK"},
        {"/zrk/highscoretable.php?x=1", HTTP_GET, "200", "OK"},
        {"/zrk/careertable.php", HTTP_GET, "200", "OK"},
        {"/", HTTP_GET, "200", "OK"},
        {"/zrk/unknown.php", HTTP_GET, "404", "Not Found"},
        {"/zrk/highscoreupload.php", HTTP_GET, "405", "Method Not Allowed"},
    };
    for (const Case& c : cases) {
        HttpResponse response = http_request(url(c.path).c_str(), nullptr, c.method, 0);
        EXPECT_EQ(0, response.errorNumber) << c.path;
        EXPECT_STREQ(c.status, response.status) << c.path;
        EXPECT_STREQ(c.reason, response.reason) << c.path;
    }
    HttpResponse page = http_request(url("/zrk/onlinehelp.php").c_str(), nullptr, HTTP_GET, 0);
    EXPECT_NE(std::string::npos, page.data.find("<html>"));
}

TEST_F(ZrkWebd, UploadThatIsNotMultipartIsRefused) {
    HttpRequest request;
    request.data = "a=b";
    request.length = 3;
    HttpResponse response =
        http_request(url("/zrk/highscoreupload.php").c_str(), &request, HTTP_POST, 0);
    EXPECT_STREQ("400", response.status);
}

// A client that sends half a request head and then nothing holds only its
// own connection: the next client is answered while it still waits.
TEST_F(ZrkWebd, StalledClientDoesNotHoldTheServer) {
    int stalled = openStalled("POST /zrk/highscoreupload.php HTTP/1.0\r\nContent-Le");
    ASSERT_GE(stalled, 0);
    for (const char* path : {"/zrk/onlinehelp.php", "/zrk/nettest.php"}) {
        HttpResponse response = http_request(url(path).c_str(), nullptr, HTTP_GET, 0);
        EXPECT_EQ(0, response.errorNumber) << path;
        EXPECT_STREQ("200", response.status) << path;
    }
    EXPECT_FALSE(isAnsweredOrClosed(stalled))
        << "the stalled connection was answered or closed first";
    close(stalled);
}

const char STALLED_BODY_HEAD[] =
    "POST /zrk/highscoreupload.php HTTP/1.0\r\nContent-Length: 1000\r\n"
    "Content-Type: multipart/form-data; boundary=7d33992b80330\r\n\r\n";

// Clients that send a whole upload head and then no body each hold only
// their own connection: everybody else is served while they all still wait.
TEST_F(ZrkWebd, StalledBodiesDoNotHoldTheServer) {
    std::vector<int> stalled;
    for (int i = 0; i < 64; ++i) {
        stalled.push_back(openStalled(STALLED_BODY_HEAD));
        ASSERT_GE(stalled.back(), 0) << "client " << i;
    }
    for (int i = 0; i < 8; ++i) {
        const char* path = i % 2 ? "/zrk/nettest.php" : "/zrk/onlinehelp.php";
        HttpResponse response = http_request(url(path).c_str(), nullptr, HTTP_GET, 0);
        EXPECT_EQ(0, response.errorNumber) << "request " << i;
        EXPECT_STREQ("200", response.status) << "request " << i;
    }
    for (size_t i = 0; i < stalled.size(); ++i) {
        EXPECT_FALSE(isAnsweredOrClosed(stalled[i])) << "stalled client " << i;
        close(stalled[i]);
    }
}

// Clients that each hold a connection with half a request head or a head
// without its body, more of them than the server serves at once, keep
// nobody else out: the one that has waited longest makes room for each
// newcomer.
TEST_F(ZrkWebd, ManyStalledClientsDoNotFillTheServer) {
    std::vector<int> stalled;
    for (int i = 0; i < 300; ++i) {
        stalled.push_back(
            openStalled(i % 2 ? STALLED_BODY_HEAD : "GET /zrk/onlinehelp.php HTTP/1.0\r\nHo"));
        ASSERT_GE(stalled.back(), 0) << "client " << i;
    }
    for (int i = 0; i < 8; ++i) {
        HttpResponse response =
            http_request(url("/zrk/onlinehelp.php").c_str(), nullptr, HTTP_GET, 0);
        EXPECT_EQ(0, response.errorNumber) << "request " << i;
        EXPECT_STREQ("200", response.status) << "request " << i;
    }
    for (int fd : stalled) close(fd);
}

// An upload whose client goes away halfway is not stored, and the part it
// had written is removed.
TEST_F(ZrkWebd, UploadCutOffLeavesNothingBehind) {
    const std::string body =
        "--7d33992b80330\r\nContent-Disposition: form-data; name=\"HSTfile\"; "
        "filename=\"a.hst\"\r\n\r\n" +
        std::string(300, 'x');
    int client = openStalled(STALLED_BODY_HEAD + body);
    ASSERT_GE(client, 0);
    const auto incomingFolders = [] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(_store)) {
            count += entry.path().filename().string().rfind(".incoming", 0) == 0;
        }
        return count;
    };
    // The server has begun writing the part by the time it answers the next client.
    http_request(url("/").c_str(), nullptr, HTTP_GET, 0);
    EXPECT_EQ(1, incomingFolders());
    const size_t stored = _server->uploads("highscoreupload").size();
    close(client);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (incomingFolders() > 0 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(0, incomingFolders());
    EXPECT_EQ(stored, _server->uploads("highscoreupload").size());
}

// The server holds a small buffer for each upload on its way in, whatever
// its size: eight parallel uploads of 16 MiB leave its peak memory below half
// the 128 MiB they carry (the bound leaves room for a sanitizer's own
// memory; bodies held whole took several times the bytes in flight).
TEST_F(ZrkWebd, MemoryDoesNotGrowWithUploadsInFlight) {
    constexpr int32_t UPLOAD_SIZE = 16 << 20;
    constexpr int UPLOADS = 8;
    std::string screenshot(UPLOAD_SIZE, '\0');
    for (size_t i = 0; i < screenshot.size(); ++i) screenshot[i] = static_cast<char>(i % 251);
    std::vector<std::unique_ptr<HttpUpload>> uploads;
    for (int i = 0; i < UPLOADS; ++i) {
        uploads.push_back(std::make_unique<HttpUpload>(host().c_str(), "/zrk/crashreport.php"));
        uploads.back()->addField("crashScreenshot", "crash.jpg", screenshot.data(), UPLOAD_SIZE);
        uploads.back()->start();
    }
    for (std::unique_ptr<HttpUpload>& upload : uploads) {
        EXPECT_EQ(HttpUpload::STATUS_DONE, pollUntilFinished(*upload))
            << upload->errorText().c_str();
    }
    std::ifstream status("/proc/" + std::to_string(_server->pid()) + "/status");
    std::string line;
    long peakKiB = -1;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) peakKiB = std::stol(line.substr(6));
    }
    ASSERT_GT(peakKiB, 0);
    const long inFlightKiB = UPLOADS * (UPLOAD_SIZE >> 10);
    EXPECT_LT(peakKiB, inFlightKiB / 2) << "peak memory in KiB, " << inFlightKiB << " KiB uploaded";
}

TEST_F(ZrkWebd, EveryRequestIsLogged) {
    http_request(url("/zrk/careertable.php").c_str(), nullptr, HTTP_GET, 0);
    http_request(url("/zrk/missing\x01.php").c_str(), nullptr, HTTP_GET, 0);
    std::string log = readFile(_folder + "/webd.log");
    EXPECT_NE(std::string::npos, log.find(" GET /zrk/careertable.php -> 200 OK"));
    EXPECT_NE(std::string::npos, log.find(" GET /zrk/missing?.php -> 404 Not Found"));
}

}  // namespace

namespace {

// A server whose stored uploads may take 1 MiB.
TEST(ZrkWebdQuota, UploadPastTheQuotaIsRefusedAndNotStored) {
    WebServerProcess server("address", WebServerProcess::MATCHMAKER, {"--quota", "1"});
    ASSERT_TRUE(server.isListening());
    struct Case {
        int32_t size;
        int32_t status;
        const char* error;
    };
    const Case cases[] = {
        {600 << 10, HttpUpload::STATUS_DONE, ""},
        {600 << 10, HttpUpload::STATUS_FAILED,
         "Failed with HTTP status code 507 (Insufficient Storage)"},
        {2 << 20, HttpUpload::STATUS_FAILED,
         "Failed with HTTP status code 507 (Insufficient Storage)"},
        // A refused upload takes nothing from the quota.
        {300 << 10, HttpUpload::STATUS_DONE, ""},
    };
    for (const Case& c : cases) {
        const std::string log(size_t(c.size), 'L');
        HttpUpload upload(server.host().c_str(), "/zrk/crashreport.php");
        upload.addField("crashLog", "crash.log", log.data(), c.size);
        upload.start();
        EXPECT_EQ(c.status, pollUntilFinished(upload)) << c.size;
        EXPECT_STREQ(c.error, upload.errorText().c_str()) << c.size;
    }
    std::vector<std::string> stored;
    for (const auto& entry : std::filesystem::directory_iterator(server.store())) {
        stored.push_back(entry.path().filename().string());
    }
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ((std::vector<std::string>{"crashreport-1", "crashreport-2"}), stored);
    EXPECT_EQ(std::string(300 << 10, 'L'),
              WebServerProcess::readPart(server.store() + "/crashreport-2", "01-crashLog"));
}

}  // namespace

namespace {

// The hidden folder of an upload that was arriving when its server was
// stopped is removed at the next start; one of a server that still runs on
// the same store is left to it.
TEST(ZrkWebdStart, UnfinishedUploadsOfStoppedServersAreRemoved) {
    const std::string store = testing::TempDir() + "zrk-webd-stale-" + std::to_string(getpid());
    std::filesystem::remove_all(store);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string stale = ".incoming-" + std::to_string(gone) + "-3";
    const std::string running = ".incoming-" + std::to_string(getpid()) + "-1";
    for (const std::string& name : {stale, running, std::string("crashreport-1")}) {
        std::filesystem::create_directories(store + "/" + name);
    }
    {
        WebServerProcess server("address", WebServerProcess::MATCHMAKER, {"--store", store});
        ASSERT_TRUE(server.isListening());
        EXPECT_NE(std::string::npos,
                  server.log().find("Removed the unfinished upload " + stale + " of an earlier run"));
    }
    EXPECT_FALSE(std::filesystem::exists(store + "/" + stale));
    EXPECT_TRUE(std::filesystem::exists(store + "/" + running));
    EXPECT_TRUE(std::filesystem::exists(store + "/crashreport-1"));
    std::filesystem::remove_all(store);
}

}  // namespace

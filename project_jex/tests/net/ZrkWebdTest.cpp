#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ConnectionPace.h"
#include "HttpServer.h"
#include "RoomPolicy.h"
#include "net/HttpRequest.h"
#include "net/HttpUpload.h"
#include "net/SenderLogLimiter.h"
#include "support/LoopbackResponder.h"
#include "support/ReadFile.h"
#include "support/Subprocess.h"
#include "support/UploadWait.h"
#include "support/WaitFor.h"
#include "support/WebClients.h"
#include "support/WebServerProcess.h"

namespace {

using namespace std::chrono_literals;

// The loopback addresses of crowds of clients begin here.
constexpr uint32_t CROWD = 0x7F000100u;
// How many of a crowd's clients share one of its addresses.
constexpr size_t CLIENTS_PER_CROWD_ADDRESS = 32;

uint32_t crowdAddress(size_t client) {
    return CROWD + uint32_t(client / CLIENTS_PER_CROWD_ADDRESS);
}

// The lines of the log that hold the text.
size_t linesWith(const std::string& log, const std::string& text) {
    size_t lines = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++lines;
    return lines;
}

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

    // A connection that has sent the given bytes and then nothing more.
    static int openStalled(const std::string& sent, uint32_t source = PLAYER_ADDRESS) {
        int fd = connectFrom(source, _port);
        if (fd >= 0 && ::send(fd, sent.data(), sent.size(), 0) != ssize_t(sent.size())) {
            close(fd);
            fd = -1;
        }
        return fd;
    }

    // Sends a whole request on a connection of its own: the reply's status line.
    static std::string exchange(const std::string& request, uint32_t source = PLAYER_ADDRESS) {
        int fd = openStalled(request, source);
        std::string reply;
        char buffer[4096];
        ssize_t got;
        while (fd >= 0 && (got = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, got);
        if (fd >= 0) close(fd);
        return reply.substr(0, reply.find("\r\n"));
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
    EXPECT_EQ("127.0.0.1\n", readFile(folder + "/client.txt"));
    EXPECT_EQ(3, std::distance(std::filesystem::directory_iterator(folder),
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
        stalled.push_back(openStalled(STALLED_BODY_HEAD, crowdAddress(size_t(i))));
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
// nobody else out: those silent longest make room for the newcomers.
TEST_F(ZrkWebd, ManyStalledClientsDoNotFillTheServer) {
    std::vector<int> stalled;
    for (int i = 0; i < 300; ++i) {
        stalled.push_back(
            openStalled(i % 2 ? STALLED_BODY_HEAD : "GET /zrk/onlinehelp.php HTTP/1.0\r\nHo",
                        crowdAddress(size_t(i))));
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
    const auto incomingFolders = [] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(_store)) {
            count += entry.path().filename().string().rfind(".incoming", 0) == 0;
        }
        return count;
    };
    // Those of the clients of the tests before, which went away, go first.
    ASSERT_TRUE(waitFor([&] { return incomingFolders() == 0; }, 5s)) << incomingFolders();
    const std::string body =
        "--7d33992b80330\r\nContent-Disposition: form-data; name=\"HSTfile\"; "
        "filename=\"a.hst\"\r\n\r\n" +
        std::string(300, 'x');
    int client = openStalled(STALLED_BODY_HEAD + body);
    ASSERT_GE(client, 0);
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
    const long peakKiB = _server->memoryKiB("VmHWM");
    ASSERT_GT(peakKiB, 0);
    const long inFlightKiB = UPLOADS * (UPLOAD_SIZE >> 10);
    EXPECT_LT(peakKiB, inFlightKiB / 2) << "peak memory in KiB, " << inFlightKiB << " KiB uploaded";
}

// A body in a transfer coding, which the server does not decode, is refused,
// and never stored with its framing as data, whatever length it announces.
TEST_F(ZrkWebd, TransferCodedBodyIsRefused) {
    const std::string part =
        "--7d33992b80330\r\nContent-Disposition: form-data; name=\"HSTfile\"\r\n\r\n" +
        std::string(250, 'x') + "\r\n--7d33992b80330--\r\n";
    char size[16];
    snprintf(size, sizeof size, "%zx", part.size());
    const std::string chunked = size + std::string("\r\n") + part + "\r\n0\r\n\r\n";
    const size_t stored = _server->uploads("highscoreupload").size();
    EXPECT_EQ("HTTP/1.0 501 Not Implemented",
              exchange("POST /zrk/highscoreupload.php HTTP/1.0\r\nContent-Length: " +
                       std::to_string(chunked.size()) +
                       "\r\nTransfer-Encoding: chunked\r\n"
                       "Content-Type: multipart/form-data; boundary=7d33992b80330\r\n\r\n" +
                       chunked));
    EXPECT_EQ(stored, _server->uploads("highscoreupload").size());
}

// A POST to a page that stores nothing may carry a small body: one beyond
// it is refused at once, without its body being waited for.
TEST_F(ZrkWebd, APostToAPageThatStoresNothingCarriesASmallBody) {
    EXPECT_EQ("HTTP/1.0 413 Payload Too Large",
              exchange("POST / HTTP/1.0\r\nContent-Length: 67108864\r\n\r\n"));
    EXPECT_EQ("HTTP/1.0 200 OK", exchange("POST / HTTP/1.0\r\nContent-Length: 3\r\n\r\na=b"));
}

// An upload page's body that is not multipart could never be stored: it is
// refused as soon as its head is in, long before a body that keeps its pace
// would be found too slow, and without the rest of it.
TEST_F(ZrkWebd, AnUploadThatIsNotMultipartIsRefusedBeforeItsBody) {
    const std::string head = "POST /zrk/crashreport.php HTTP/1.0\r\nContent-Length: 122880\r\n\r\n";
    const int fd = openStalled(head + std::string(4096 - head.size(), 'x'));
    ASSERT_GE(fd, 0);
    const auto soon =
        std::chrono::duration_cast<std::chrono::seconds>(ConnectionPace::PAUSE_TIME / 2);
    EXPECT_EQ("HTTP/1.0 400 Bad Request", statusLine(fd, soon));
    close(fd);
}

// Each request is logged with its client's address, a few of one address's
// requests in each window of the log's limiter.
TEST_F(ZrkWebd, RequestsAreLoggedAtABoundedRatePerAddress) {
    const uint32_t client = CROWD + 0xF0;
    exchange("GET /zrk/careertable.php HTTP/1.0\r\n\r\n", client);
    exchange("GET /zrk/missing\x01.php HTTP/1.0\r\n\r\n", client);
    for (int i = 0; i < 20; ++i) exchange("GET /zrk/onlinehelp.php HTTP/1.0\r\n\r\n", client);
    const std::string log = readFile(_folder + "/webd.log");
    EXPECT_EQ(1u, linesWith(log, " 127.0.1.240 GET /zrk/careertable.php -> 200 OK")) << log;
    EXPECT_EQ(1u, linesWith(log, " 127.0.1.240 GET /zrk/missing?.php -> 404 Not Found")) << log;
    EXPECT_EQ(size_t(SenderLogLimiter::LINES_PER_WINDOW), linesWith(log, " 127.0.1.240 ")) << log;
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

// The client addresses of a store's uploads, one line each as their folders
// name them.
std::vector<std::string> storedClients(const std::string& store) {
    std::vector<std::string> clients;
    for (const auto& entry : std::filesystem::directory_iterator(store)) {
        if (entry.path().filename().string().rfind('.', 0) == 0) continue;
        clients.push_back(readFile(entry.path() / "client.txt"));
    }
    return clients;
}

// Crash reports of 64 KiB as the game sends them, from address 1 of the /16s
// 127.<first + i>: how many were stored.
int sendReports(const WebServerProcess& server, int first, int count) {
    const std::string report(64 << 10, 'r');
    int stored = 0;
    for (int i = 0; i < count; ++i) {
        stored += pacedUpload(server.port(), "crashScreenshot", report, report.size(), 0ms,
                              0x7F000001u + (uint32_t(first + i) << 16)) == "HTTP/1.0 200 OK";
    }
    return stored;
}

// Four bodies of one address bring their part of 960 KiB, which fills a
// store of 4 MiB, and its closing delimiter at once, and then an epilogue of
// 512 B/s: each upload is whole at its closing delimiter, so each is
// answered and closed at once, and holds the store only as a stored upload
// of its network. Crash reports of other networks are all stored beside
// them, and none of those stored before is removed.
TEST(ZrkWebdQuota, AnUploadEndsAtItsClosingDelimiter) {
    WebServerProcess server("address", WebServerProcess::MATCHMAKER, {"--quota", "4"});
    ASSERT_TRUE(server.isListening());
    ASSERT_EQ(2, sendReports(server, 40, 2));
    // Each announces 4 KiB of epilogue, so that the four together fit beside
    // what is stored by their length.
    const std::string body = "--b\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\n" +
                             std::string((1 << 20) - (64 << 10), 'p') + "\r\n--b--\r\n";
    const std::string head = "POST /zrk/crashreport.php HTTP/1.0\r\nContent-Length: " +
                             std::to_string(body.size() + 4096) +
                             "\r\nContent-Type: multipart/form-data; boundary=b\r\n\r\n" + body;
    Crowd crowd(server.port(), 4, {head, 1s, false, 512}, [](size_t) { return 0x7F010001u; });
    EXPECT_TRUE(waitFor([&] { return crowd.closes() == 4; }, 5s)) << crowd.closes();
    EXPECT_EQ(3, sendReports(server, 10, 3));
    const std::vector<std::string> clients = storedClients(server.store());
    for (int i : {10, 11, 12, 40, 41}) {
        const std::string player = "127." + std::to_string(i) + ".0.1\n";
        EXPECT_EQ(1, std::count(clients.begin(), clients.end(), player)) << player;
    }
    EXPECT_LE(1, std::count(clients.begin(), clients.end(), "127.1.0.1\n"));
}

// A store of 1 MiB filled from one address of one /16 (4 KiB uploads until
// one is refused, then 100 bytes ones until one is refused): a player's
// high-score upload from another /16 takes the room of the crowd's newest
// upload, also once the server was started again on the store, and the
// player's earlier upload stays.
TEST(ZrkWebdQuota, AStoreOneNetworkFilledTakesAnotherNetworksUpload) {
    const std::string store = testing::TempDir() + "zrk-webd-shared-" + std::to_string(getpid());
    std::filesystem::remove_all(store);
    const std::vector<std::string> options = {"--quota", "1", "--store", store};
    constexpr uint32_t CROWD_ADDRESS = 0x7F010001u;
    const auto fill = [&](const WebServerProcess& server) {
        std::string status;
        for (const size_t size : {4096, 100}) {
            const std::string data(size, 'c');
            // More than a store of 1 MiB holds of them, however it counts them.
            for (int i = 0; i < 300; ++i) {
                status = pacedUpload(server.port(), "crashScreenshot", data, data.size(), 0ms,
                                     CROWD_ADDRESS);
                if (status != "HTTP/1.0 200 OK") break;
            }
        }
        return status;
    };
    std::string record(856, '\0');
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i * 7);
    const auto sendScore = [&](const WebServerProcess& server) {
        return pacedUpload(server.port(), "HSTfile", record, record.size(), 0ms, PLAYER_ADDRESS,
                           "/zrk/highscoreupload.php");
    };
    // The store's folders of the page's uploads.
    const auto uploadsOf = [&](const std::string& page) {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(store)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(page + "-", 0) == 0) found.push_back(entry.path().string());
        }
        return found;
    };
    for (int run = 1; run <= 2; ++run) {
        WebServerProcess server("address", WebServerProcess::MATCHMAKER, options);
        ASSERT_TRUE(server.isListening()) << "run " << run;
        EXPECT_EQ("HTTP/1.0 507 Insufficient Storage", fill(server)) << "run " << run;
        const size_t crowds = uploadsOf("crashreport").size();
        ASSERT_LT(0u, crowds) << "run " << run;
        EXPECT_EQ("HTTP/1.0 200 OK", sendScore(server)) << "run " << run;
        EXPECT_EQ(crowds - 1, uploadsOf("crashreport").size()) << "run " << run;
        const std::vector<std::string> scores = uploadsOf("highscoreupload");
        ASSERT_EQ(size_t(run), scores.size()) << "run " << run;
        for (const std::string& score : scores) {
            EXPECT_EQ(record, WebServerProcess::readPart(score, "01-HSTfile")) << score;
        }
        EXPECT_NE(std::string::npos,
                  server.log().find(" 127.0.0.1 made room: removed crashreport-"))
            << server.log();
    }
    std::filesystem::remove_all(store);
}

}  // namespace

namespace {

// The server listens on the address it is given, and only there; a text
// that is not four dotted numbers is no address, and the command line is
// refused.
TEST(ZrkWebdStart, ListensOnTheAddressItIsGiven) {
    WebServerProcess server("address", WebServerProcess::MATCHMAKER, {"--bind", "127.0.0.2"});
    ASSERT_TRUE(server.isListening());
    EXPECT_NE(
        std::string::npos,
        server.log().find("zrk-webd listening on 127.0.0.2:" + std::to_string(server.port()) + ","))
        << server.log();
    const auto connectTo = [&](uint32_t host) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server.port()));
        address.sin_addr.s_addr = htonl(host);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
        close(fd);
        return -1;
    };
    EXPECT_EQ(-1, connectTo(PLAYER_ADDRESS));
    const int fd = connectTo(PLAYER_ADDRESS + 1);
    ASSERT_GE(fd, 0);
    const std::string get = "GET /zrk/onlinehelp.php HTTP/1.0\r\n\r\n";
    send(fd, get.data(), get.size(), MSG_NOSIGNAL);
    EXPECT_EQ("HTTP/1.0 200 OK", statusLine(fd));
    close(fd);
    for (const char* bind : {"127.0.0", "localhost", "127.0.0.256", "127.0.0.01"}) {
        const ProgramRun run =
            runCapturingAll({WebServerProcess::defaultProgram(), "--port",
                             std::to_string(server.port()), "--store", server.folder() + "/refused",
                             "--matchmaker", WebServerProcess::MATCHMAKER, "--bind", bind});
        EXPECT_EQ(2, run.status) << bind;
        EXPECT_NE(std::string::npos, run.output.find("--bind A.B.C.D")) << run.output;
    }
}

// The hidden folders of uploads that were arriving when a server was
// stopped are removed at the next start, whatever process left them: a
// server that runs as process 1, as in a container, leaves ".incoming-1-1"
// behind each time, and the test's own process still runs. The start says
// so at once, before any request.
TEST(ZrkWebdStart, UnfinishedUploadsOfEarlierRunsAreRemoved) {
    const std::string store = testing::TempDir() + "zrk-webd-stale-" + std::to_string(getpid());
    std::filesystem::remove_all(store);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::vector<std::string> leftovers = {
        ".incoming-1-1", ".incoming-" + std::to_string(getpid()) + "-1",
        ".incoming-" + std::to_string(gone) + "-3", ".incoming-2"};
    for (const std::string& name : leftovers) {
        std::filesystem::create_directories(store + "/" + name);
    }
    std::filesystem::create_directories(store + "/crashreport-1");
    {
        WebServerProcess server("address", WebServerProcess::MATCHMAKER, {"--store", store});
        ASSERT_TRUE(server.isListening());
        const std::string log = server.log();
        for (const std::string& name : leftovers) {
            EXPECT_NE(std::string::npos,
                      log.find("Removed the unfinished upload " + name + " of an earlier run"))
                << log;
            EXPECT_FALSE(std::filesystem::exists(store + "/" + name)) << name;
        }
        // The first upload after the start is stored beside what was there.
        HttpUpload upload(server.host().c_str(), "/zrk/crashreport.php");
        upload.addField("crashLog", "crash.log", "log", 3);
        upload.start();
        EXPECT_EQ(HttpUpload::STATUS_DONE, pollUntilFinished(upload)) << upload.errorText().c_str();
        EXPECT_EQ("log", WebServerProcess::readPart(store + "/crashreport-2", "01-crashLog"));
    }
    EXPECT_TRUE(std::filesystem::exists(store + "/crashreport-1"));
    std::filesystem::remove_all(store);
}

// SIGTERM and SIGINT stop the server: it ends normally, and the upload that
// was arriving is removed.
TEST(ZrkWebdStop, SignalStopsItCleanly) {
    for (const auto& [signal, name] :
         {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}}) {
        WebServerProcess server;
        ASSERT_TRUE(server.isListening());
        const auto arriving = [&server] {
            int count = 0;
            for (const auto& entry : std::filesystem::directory_iterator(server.store())) {
                count += entry.path().filename().string().rfind(".incoming-", 0) == 0;
            }
            return count;
        };
        int client = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(0, connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address));
        const std::string request =
            "POST /zrk/crashreport.php HTTP/1.0\r\nContent-Length: 1000\r\n"
            "Content-Type: multipart/form-data; boundary=b\r\n\r\n"
            "--b\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nsome";
        ASSERT_EQ(ssize_t(request.size()), send(client, request.data(), request.size(), 0));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (arriving() == 0 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(1, arriving()) << name;
        const int status = server.stop(signal);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << ": " << status;
        EXPECT_EQ(0, arriving()) << name;
        EXPECT_NE(std::string::npos,
                  server.log().find(std::string("Stopping on ") + name +
                                    ": 1 connections closed, 1 arriving uploads removed"))
            << server.log();
        close(client);
    }
}

}  // namespace

namespace {

const char GET_HELP[] = "GET /zrk/onlinehelp.php HTTP/1.0\r\n\r\n";

// Asks for a page from 127.0.0.1: the reply's status line.
std::string getHelp(int port) {
    return fetchPage(port, "/zrk/onlinehelp.php");
}

// More connections than the server holds at once arrive while it is busy
// (stopped here): the ones beyond wait their turn, and every one is
// answered.
TEST(ZrkWebdCrowd, ConnectionsBeyondWhatItHoldsWaitTheirTurn) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    constexpr int CLIENTS = 300;
    std::vector<int> clients;
    kill(server.pid(), SIGSTOP);
    for (int i = 0; i < CLIENTS; ++i) {
        const int fd = connectFrom(crowdAddress(size_t(i)), server.port());
        if (fd < 0) break;
        clients.push_back(fd);
        send(fd, GET_HELP, sizeof GET_HELP - 1, MSG_NOSIGNAL);
    }
    kill(server.pid(), SIGCONT);
    ASSERT_EQ(size_t(CLIENTS), clients.size());
    int answered = 0;
    for (int fd : clients) {
        answered += statusLine(fd) == "HTTP/1.0 200 OK";
        close(fd);
    }
    EXPECT_EQ(CLIENTS, answered);
}

// A crowd spread over addresses in another way: client n from one of 64
// addresses of one network, four each.
uint32_t fourPerAddress(size_t client) {
    return CROWD + uint32_t(client / 4);
}

// Whether a crowd comes to hold every place of the server within 20 s: what
// the crowd tests assume before a player comes. The sockets the server
// holds count the newcomers that wait beside the places.
testing::AssertionResult everyPlaceHeld(const WebServerProcess& server) {
    if (waitFor([&] { return server.heldConnections() >= HttpServer::MAX_CONNECTIONS; }, 20s))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << server.heldConnections() << " places held";
}

// A player's 16 KiB crash log, sent 2 KiB at a time with the pause between,
// is answered and stored whole.
void expectPacedLogStored(const WebServerProcess& server, std::chrono::milliseconds pause) {
    const std::string log(16 << 10, 'u');
    EXPECT_EQ("HTTP/1.0 200 OK", pacedUpload(server.port(), "crashLog", log, 2048, pause));
    const std::vector<std::string> stored = server.uploads("crashreport");
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ(log, WebServerProcess::readPart(stored[0], "01-crashLog"));
}

// A crowd of silent clients, more than the server holds, that come back
// whenever they are dropped, cut nobody else off: an upload that keeps
// sending is stored whole, and ordinary requests are answered.
TEST(ZrkWebdCrowd, SilentClientsCutNobodyOff) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    Crowd crowd(server.port(), 300, Crowd::Manner(), crowdAddress);
    // Once the crowd fills the server, its silent ones make room for others.
    ASSERT_TRUE(waitFor([&] { return crowd.closes() > 0; }, 20s));
    std::string screenshot(8 << 20, '\0');
    for (size_t i = 0; i < screenshot.size(); ++i) screenshot[i] = static_cast<char>(i % 251);
    EXPECT_EQ("HTTP/1.0 200 OK",
              pacedUpload(server.port(), "crashScreenshot", screenshot, 8192, 1ms));
    const std::vector<std::string> stored = server.uploads("crashreport");
    ASSERT_EQ(1u, stored.size());
    EXPECT_TRUE(WebServerProcess::readPart(stored[0], "01-crashScreenshot") == screenshot);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ("HTTP/1.0 200 OK", getHelp(server.port())) << "request " << i;
    }
}

const std::string SLOW_SENDER_HEAD =
    "POST /zrk/crashreport.php HTTP/1.0\r\nContent-Length: 67108864\r\n"
    "Content-Type: multipart/form-data; boundary=b\r\n\r\n";
constexpr auto SLOW_SENDER_PACE = 800ms;

// A player's high-score upload as the game sends it, which needs a place:
// the reply's status line.
std::string sendScore(int port) {
    const std::string record(856, 's');
    return pacedUpload(port, "HSTfile", record, record.size(), 0ms, PLAYER_ADDRESS,
                       "/zrk/highscoreupload.php");
}

// Slow senders of one address, as many as the server holds, each sending
// 4 KiB every 0.8 s of a body of 64 MiB: while places are free they take
// them all, and once they hold every one, a newcomer of another address
// takes the place of one of theirs, which the crowd sees closed.
TEST(ZrkWebdCrowd, SlowSendersOfOneAddressMakeRoomForOthers) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    Crowd crowd(server.port(), HttpServer::MAX_CONNECTIONS,
                {SLOW_SENDER_HEAD, SLOW_SENDER_PACE, false},
                [](size_t) { return PLAYER_ADDRESS + 1; });
    ASSERT_TRUE(everyPlaceHeld(server));
    EXPECT_EQ(0, crowd.closes()) << "refused while places were free";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ("HTTP/1.0 200 OK", sendScore(server.port())) << "upload " << i;
    }
    EXPECT_TRUE(waitFor([&] { return crowd.closes() >= 1; }, 5s)) << crowd.closes();
}

// Slow senders from many addresses, each within its share, fill the
// server, and come back when dropped: a request is answered all the same,
// and as they can never bring their whole bodies in time, they make room
// for an upload that is slow but brings its whole body in time.
TEST(ZrkWebdCrowd, SlowSendersMakeRoomForARequestAndASlowUpload) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    Crowd crowd(server.port(), HttpServer::MAX_CONNECTIONS, {SLOW_SENDER_HEAD, SLOW_SENDER_PACE},
                crowdAddress);
    ASSERT_TRUE(everyPlaceHeld(server));
    EXPECT_EQ("HTTP/1.0 200 OK", getHelp(server.port()));

    // 16 KiB at 4 KiB a second.
    expectPacedLogStored(server, 500ms);
    EXPECT_TRUE(waitFor([&] { return crowd.closes() > 0; }, 5s));
}

// A crowd that sends the head of a 120 KiB upload with its first 4 KiB, a
// part begun: bodies that store what they bring and could be whole in
// time.
std::string crowdHead() {
    const std::string head =
        "POST /zrk/crashreport.php HTTP/1.0\r\nContent-Length: 122880\r\n"
        "Content-Type: multipart/form-data; boundary=b\r\n\r\n"
        "--b\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\n";
    return head + std::string(4096 - head.size(), 'x');
}

// Slow senders from every /24 of a network, each bringing 4 KiB every 8 s
// of an upload that would be whole in time, fill the server and come back
// when dropped: a request is answered all the same, and as they hold their
// places for less than a player sends, they make room for an upload at
// 2 KiB/s.
TEST(ZrkWebdCrowd, SlowSendersOfEveryNetworkMakeRoomForPlayers) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    Crowd crowd(server.port(), HttpServer::MAX_CONNECTIONS, {crowdHead(), 8s},
                fromTwentyFoursOfOneSixteen);
    ASSERT_TRUE(everyPlaceHeld(server));
    EXPECT_EQ("HTTP/1.0 200 OK", getHelp(server.port()));
    expectPacedLogStored(server, 1s);
    EXPECT_TRUE(waitFor([&] { return crowd.closes() > 0; }, 5s));
}

// Senders from 64 addresses of one network, four each, fill the server
// with uploads that keep the game's pace (4 KiB every 2 s): one more of
// theirs finds no place, while a player's request is answered without one,
// and a player's upload takes one of theirs once it has waited its whole
// wait, and only that one.
TEST(ZrkWebdCrowd, ACrowdOfOneNetworkThatKeepsPaceMakesRoomForPlayers) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    Crowd crowd(server.port(), HttpServer::MAX_CONNECTIONS, {crowdHead(), 2s, false},
                fourPerAddress);
    ASSERT_TRUE(everyPlaceHeld(server));
    std::string more;
    std::thread another([&] {
        const int fd = connectFrom(fourPerAddress(0), server.port());
        const std::string head = crowdHead();
        send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        more = statusLine(fd);
        close(fd);
    });
    const std::string log(16 << 10, 'u');
    std::string uploaded;
    std::thread upload([&] { uploaded = pacedUpload(server.port(), "crashLog", log, 2048, 1s); });
    EXPECT_EQ("HTTP/1.0 200 OK", getHelp(server.port()));
    EXPECT_EQ(0, crowd.closes()) << "the request took a place";
    EXPECT_TRUE(waitFor([&] { return crowd.closes() == 1; },
                        RoomPolicy::PLACE_WAIT + std::chrono::seconds(5)));
    upload.join();
    another.join();
    EXPECT_EQ("HTTP/1.0 503 Service Unavailable", more);
    EXPECT_EQ("HTTP/1.0 200 OK", uploaded);
    const std::vector<std::string> stored = server.uploads("crashreport");
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ(log, WebServerProcess::readPart(stored[0], "01-crashLog"));
    EXPECT_EQ(1, crowd.closes());
    EXPECT_NE(std::string::npos,
              server.log().find(" dropped for 127.0.0.1 after its whole wait, whose /24 holds no "
                                "more places: "))
        << server.log();
    EXPECT_NE(std::string::npos,
              server.log().find(" GET /zrk/onlinehelp.php -> 200 OK (0 bytes in), answered "
                                "without a place"))
        << server.log();
}

// The head of a body of 300 KiB, with its first 4 KiB, that never holds its
// boundary: it stores nothing, however steadily it comes.
std::string storesNothingHead() {
    const std::string head =
        "POST /zrk/crashreport.php HTTP/1.0\r\nContent-Length: 307200\r\n"
        "Content-Type: multipart/form-data; boundary=7d33992b80330\r\n\r\n";
    return head + std::string(4096 - head.size(), 'x');
}

// A crowd, a connection from each of the 256 /24s of one /16 or from each
// of 255 /16s, each sending a body that stores nothing at 1.1 KiB/s, comes
// while four uploads of a player are under way from one address of another
// /16 (75 KiB/s each): the crowd fills every place, and its newcomers wait,
// but the player's requests are all answered, and not one of the uploads is
// dropped.
TEST(ZrkWebdCrowd, ACrowdThatStoresNothingCutsNoPlayerOff) {
    struct Spread {
        const char* name;
        size_t size;
        uint32_t (*addressOf)(size_t);
    };
    std::string screenshot(640 << 10, '\0');
    for (size_t i = 0; i < screenshot.size(); ++i) screenshot[i] = static_cast<char>(i % 251);
    for (const Spread& spread : {Spread{"256 /24s of one /16", 256, fromTwentyFoursOfOneSixteen},
                                 Spread{"255 /16s", 255, fromSixteensOfTheirOwn}}) {
        SCOPED_TRACE(spread.name);
        WebServerProcess server;
        ASSERT_TRUE(server.isListening());
        constexpr size_t UPLOADS = 4;
        std::vector<std::string> uploaded(UPLOADS);
        std::vector<std::thread> uploads;
        for (size_t i = 0; i < UPLOADS; ++i) {
            uploads.emplace_back([&, i] {
                uploaded[i] =
                    pacedUpload(server.port(), "crashScreenshot", screenshot, 7680, 100ms);
            });
        }
        ASSERT_TRUE(waitFor([&] { return server.heldConnections() == UPLOADS; }, 5s));
        Crowd crowd(server.port(), spread.size, {storesNothingHead(), 1s, false, 1126},
                    spread.addressOf);
        EXPECT_TRUE(everyPlaceHeld(server));
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ("HTTP/1.0 200 OK", getHelp(server.port())) << "request " << i;
        }
        for (std::thread& upload : uploads) upload.join();
        for (size_t i = 0; i < UPLOADS; ++i) EXPECT_EQ("HTTP/1.0 200 OK", uploaded[i]) << i;
        const std::vector<std::string> stored = server.uploads("crashreport");
        EXPECT_EQ(UPLOADS, stored.size());
        for (const std::string& upload : stored) {
            EXPECT_TRUE(WebServerProcess::readPart(upload, "01-crashScreenshot") == screenshot)
                << upload;
        }
        // The bodies that stored nothing gave way, to the crowd's newcomers
        // since the player's requests need no place.
        const std::string log = server.log();
        const size_t drop = log.find(": no part begun in ");
        ASSERT_NE(std::string::npos, drop) << log;
        const std::string line = log.substr(drop, log.find('\n', drop) - drop);
        EXPECT_NE(std::string::npos, line.find(" of 307200 body bytes")) << line;
    }
}

// Bodies that store what they bring at a steady pace below the game's, 4 KiB
// and then 1.1 KiB a second, from 128 /16s two each or from 255 /16s one
// each, come back when dropped, beside four uploads of a player under way
// from one address of another /16 (75 KiB/s each): the player's requests are
// answered, not one of the uploads is dropped, though the player's /16 holds
// the most places, and a fresh upload of the player's takes the place of a
// body that only trickles.
TEST(ZrkWebdCrowd, ACrowdStoringAtPaceFromManyNetworksCutsNoPlayerOff) {
    struct Spread {
        const char* name;
        size_t size;
        uint32_t (*addressOf)(size_t);
    };
    std::string screenshot(320 << 10, '\0');
    for (size_t i = 0; i < screenshot.size(); ++i) screenshot[i] = static_cast<char>(i % 251);
    const std::string log(16 << 10, 'u');
    for (const Spread& spread : {Spread{"128 /16s, two each", 256, fromSixteensTwoEach},
                                 Spread{"255 /16s, one each", 255, fromSixteensOfTheirOwn}}) {
        SCOPED_TRACE(spread.name);
        WebServerProcess server;
        ASSERT_TRUE(server.isListening());
        constexpr size_t UPLOADS = 4;
        std::vector<std::string> uploaded(UPLOADS);
        std::vector<std::thread> uploads;
        for (size_t i = 0; i < UPLOADS; ++i) {
            uploads.emplace_back([&, i] {
                uploaded[i] =
                    pacedUpload(server.port(), "crashScreenshot", screenshot, 7680, 100ms);
            });
        }
        ASSERT_TRUE(waitFor([&] { return server.heldConnections() == UPLOADS; }, 5s));
        Crowd crowd(server.port(), spread.size, {crowdHead(), 1s, true, 1126}, spread.addressOf);
        EXPECT_TRUE(everyPlaceHeld(server));
        std::string fresh;
        std::thread freshUpload(
            [&] { fresh = pacedUpload(server.port(), "crashLog", log, log.size(), 0ms); });
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ("HTTP/1.0 200 OK", getHelp(server.port())) << "request " << i;
        }
        for (std::thread& upload : uploads) upload.join();
        freshUpload.join();
        for (size_t i = 0; i < UPLOADS; ++i) EXPECT_EQ("HTTP/1.0 200 OK", uploaded[i]) << i;
        EXPECT_EQ("HTTP/1.0 200 OK", fresh);
        size_t whole = 0;
        for (const std::string& upload : server.uploads("crashreport")) {
            whole += WebServerProcess::readPart(upload, "01-crashScreenshot") == screenshot;
        }
        EXPECT_EQ(UPLOADS, whole);
    }
}

// Uploads that keep the game's pace, from every /24 of the /16 127.1, hold
// every place (coming back whenever they are dropped), and twice as many
// connections of the /16 127.2 that want places too wait for them, more
// than the queue holds: a player of a third /16, whose requests come 0.15 s
// after their connects as over a real link, has every request for a page
// answered, and its upload, which waits its whole wait for a place, is
// stored.
TEST(ZrkWebdCrowd, AQueueHeldByOneNetworkKeepsNoPlayerWaiting) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    Crowd storing(server.port(), HttpServer::MAX_CONNECTIONS, {crowdHead(), 1s, true, 2560},
                  fromTwentyFoursOfOneSixteen);
    ASSERT_TRUE(everyPlaceHeld(server));
    Crowd waiting(server.port(), 2 * HttpServer::MAX_WAITING, {crowdHead(), 1s, false, 2560},
                  fromASecondSixteenTwoEach);
    ASSERT_TRUE(waitFor(
        [&] {
            return server.heldConnections() >=
                   HttpServer::MAX_CONNECTIONS + HttpServer::MAX_WAITING;
        },
        20s))
        << server.heldConnections();
    std::string screenshot(256 << 10, '\0');
    for (size_t i = 0; i < screenshot.size(); ++i) screenshot[i] = static_cast<char>(i % 251);
    std::string uploaded;
    std::thread upload(
        [&] { uploaded = pacedUpload(server.port(), "crashScreenshot", screenshot, 7680, 100ms); });
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ("HTTP/1.0 200 OK",
                  fetchPage(server.port(), "/zrk/onlinehelp.php", 10s, PLAYER_ADDRESS, 150ms))
            << "request " << i;
        std::this_thread::sleep_for(350ms);
    }
    upload.join();
    EXPECT_EQ("HTTP/1.0 200 OK", uploaded);
    const std::vector<std::string> stored = server.uploads("crashreport");
    ASSERT_EQ(1u, stored.size());
    EXPECT_TRUE(WebServerProcess::readPart(stored[0], "01-crashScreenshot") == screenshot);
    EXPECT_NE(std::string::npos,
              server.log().find(", and its place in the queue went to 127.0.0.1"))
        << server.log();
}

// Connections from addresses that each call, silent as they wait for a
// place: the number the server took shows in its sockets.
std::vector<int> silentNewcomers(const WebServerProcess& server, size_t count,
                                 const std::function<uint32_t(size_t)>& addressOf) {
    std::vector<int> newcomers;
    for (size_t i = 0; i < count; ++i)
        newcomers.push_back(connectFrom(addressOf(i), server.port()));
    return newcomers;
}

// While uploads that keep the game's pace hold every place, a player's
// requests for pages wait in the queue until they come in: three rounds of
// three quarters of the queue each are all answered, since a newcomer
// answered without a place leaves the queue (had it kept its place, the
// second round would find the queue held by the first and be refused).
TEST(ZrkWebdCrowd, NewcomersAnsweredWithoutAPlaceLeaveTheQueue) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    Crowd storing(server.port(), HttpServer::MAX_CONNECTIONS, {crowdHead(), 1s, true, 2560},
                  fromTwentyFoursOfOneSixteen);
    ASSERT_TRUE(everyPlaceHeld(server));
    constexpr size_t ROUND = HttpServer::MAX_WAITING * 3 / 4;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<int> requests =
            silentNewcomers(server, ROUND, [](size_t) { return PLAYER_ADDRESS; });
        EXPECT_TRUE(waitFor(
            [&] { return server.heldConnections() >= HttpServer::MAX_CONNECTIONS + ROUND; }, 5s))
            << server.heldConnections();
        for (int fd : requests) send(fd, GET_HELP, sizeof GET_HELP - 1, MSG_NOSIGNAL);
        size_t answered = 0;
        for (int fd : requests) {
            answered += statusLine(fd, 5s) == "HTTP/1.0 200 OK";
            close(fd);
        }
        EXPECT_EQ(ROUND, answered);
    }
}

// A network's newcomers fill the queue while uploads that keep the game's
// pace hold every place: a newcomer of another network takes the queued
// place of the network's newest, which is turned away, while its oldest,
// the nearest to a place, keeps waiting.
TEST(ZrkWebdCrowd, ANetworksNewestNewcomerGivesWayInTheQueue) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    Crowd storing(server.port(), HttpServer::MAX_CONNECTIONS, {crowdHead(), 1s, true, 2560},
                  fromTwentyFoursOfOneSixteen);
    ASSERT_TRUE(everyPlaceHeld(server));
    const std::vector<int> waiting =
        silentNewcomers(server, HttpServer::MAX_WAITING, fromASecondSixteenTwoEach);
    ASSERT_TRUE(waitFor(
        [&] {
            return server.heldConnections() >=
                   HttpServer::MAX_CONNECTIONS + HttpServer::MAX_WAITING;
        },
        5s))
        << server.heldConnections();
    const int player = connectFrom(PLAYER_ADDRESS, server.port());
    EXPECT_EQ("HTTP/1.0 503 Service Unavailable", statusLine(waiting.back(), 5s));
    pollfd oldest{waiting.front(), POLLIN, 0};
    EXPECT_EQ(0, poll(&oldest, 1, 0)) << "the oldest was answered or closed";
    EXPECT_TRUE(waitFor(
        [&] {
            return server.log().find(", and its place in the queue went to 127.0.0.1") !=
                   std::string::npos;
        },
        5s))
        << server.log();
    close(player);
    for (int fd : waiting) close(fd);
}

// Uploads on their way in with the longest part names a part's head may
// hold keep only what the store uses of them: the server's memory grows by
// well below the names' bytes (the bound leaves room for a sanitizer's own
// memory; names held whole took more than all their bytes).
TEST(ZrkWebdCrowd, LongPartNamesAreNotHeldWhole) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    constexpr size_t UPLOADS = 100;
    constexpr size_t PARTS = 64;
    const std::string name(8000, 'n');
    const std::string part = "--b\r\nContent-Disposition: form-data; name=\"" + name +
                             "\"; filename=\"" + name + "\"\r\n\r\nx\r\n";
    std::string body;
    for (size_t i = 0; i < PARTS; ++i) body += part;
    // The body never ends: its last part goes on by the bytes of one step of
    // progress every two seconds on each upload, so that none pauses long
    // enough to be dropped however slowly a loaded machine sends the others.
    constexpr size_t TRICKLE = 1 << 20;
    const std::string head = "POST /zrk/crashreport.php HTTP/1.0\r\nContent-Length: " +
                             std::to_string(body.size() + TRICKLE) +
                             "\r\nContent-Type: multipart/form-data; boundary=b\r\n\r\n";
    const long before = server.memoryKiB("VmRSS");
    std::vector<int> uploads;
    auto lastTrickle = std::chrono::steady_clock::now();
    const std::string progress(ConnectionPace::PROGRESS_BYTES, 'y');
    const auto trickle = [&] {
        if (std::chrono::steady_clock::now() - lastTrickle < 2s) return;
        lastTrickle = std::chrono::steady_clock::now();
        for (int fd : uploads) send(fd, progress.data(), progress.size(), MSG_NOSIGNAL);
    };
    for (size_t i = 0; i < UPLOADS; ++i) {
        uploads.push_back(connectFrom(crowdAddress(i), server.port()));
        const std::string request = head + body;
        ASSERT_EQ(ssize_t(request.size()),
                  send(uploads.back(), request.data(), request.size(), MSG_NOSIGNAL));
        trickle();
    }
    // An upload's folder goes while it is read when the server ends that
    // upload: it counts for nothing then.
    const auto partsBegun = [&] {
        size_t files = 0;
        std::error_code gone;
        for (const auto& entry : std::filesystem::directory_iterator(server.store(), gone)) {
            for (const auto& file : std::filesystem::directory_iterator(entry.path(), gone)) {
                files += file.is_regular_file(gone);
            }
        }
        return files;
    };
    ASSERT_TRUE(waitFor(
        [&] {
            trickle();
            return partsBegun() == UPLOADS * PARTS;
        },
        20s))
        << partsBegun();
    const long namesKiB = long(UPLOADS * PARTS * 2 * name.size() / 1024);
    EXPECT_LT(server.memoryKiB("VmRSS") - before, namesKiB * 3 / 4)
        << "resident KiB before: " << before << ", names' KiB: " << namesKiB;
    for (int fd : uploads) close(fd);
}

}  // namespace

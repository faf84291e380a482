// The web server's cases: crowds that hold its connections with bodies of
// their own beside a player's requests and uploads, also while another
// crowd waits for them, a network that fills its store beside a player's
// high-score uploads, and a network whose uploads never end beside other
// networks' uploads. Each plays the program of
// options.webd, with the player on 127.0.0.1 (the /16 127.0) and every crowd
// on other /16s of 127/8.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AttackMatrix.h"
#include "HttpServer.h"
#include "support/ProcessFigures.h"
#include "support/WaitFor.h"
#include "support/WebClients.h"
#include "support/WebServerProcess.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string OK = "HTTP/1.0 200 OK";

// The player beside the crowds: requests for a page, one every quarter of a
// second, each waiting for its reply at most GET_WAIT, and four uploads of
// 1 MiB at 75 KiB/s each, all from 127.0.0.1.
constexpr int GETS = 57;
constexpr auto GET_SPACING = 250ms;
constexpr auto GET_WAIT = 10s;
constexpr size_t UPLOADS = 4;
constexpr size_t UPLOAD_BYTES = 1 << 20;
constexpr size_t UPLOAD_PIECE = 7680;
constexpr auto UPLOAD_PAUSE = 100ms;

// The crowds' bodies: 300 KiB, their first 4 KiB with the head, then 1.1 KiB
// every second, at the pace that held a place before the game's pace was
// asked for, about half of it; each complete only long after a case ends.
constexpr size_t CROWD_BODY = 300 << 10;
constexpr size_t CROWD_PIECE = 1126;
constexpr auto CROWD_PACE = 1s;

// The queue's case: a player's requests for a page, one a second, each sent
// QUEUE_GET_DELAY after its connect as over a real link, and one upload of
// QUEUE_UPLOAD_BYTES, beside bodies that keep the game's pace, QUEUE_PIECE a
// second, from one /16 holding every place, and twice as many connections of
// a second /16 that wait for one and come back whenever they are turned away.
constexpr int QUEUE_GETS = 57;
constexpr auto QUEUE_GET_SPACING = 1s;
constexpr auto QUEUE_GET_DELAY = 150ms;
constexpr size_t QUEUE_UPLOAD_BYTES = 256 << 10;
constexpr size_t QUEUE_PIECE = 2560;

// The store's case: a store of STORE_MIB filled from one address, first with
// crash reports of 128 KiB, then of 1 KiB, each until one is refused; then
// the player's high-score uploads, one at a time.
constexpr int STORE_MIB = 64;
constexpr size_t FILL_SIZES[] = {128 << 10, 1 << 10};
constexpr int MAX_FILL_UPLOADS = 4096;
constexpr int SCORES = 8;
constexpr size_t SCORE_BYTES = 856;

// The case of uploads that never end: a store of PIN_STORE_MIB (a GiB scaled
// down), PIN_BODIES bodies of PIN_BODY_MIB from one address that bring their
// part's data, as much as the store has free, and its closing delimiter at
// once, and then an epilogue of PIN_PIECE bytes a second each; beside them,
// the crash reports of PIN_UPLOADS players of other networks, as the game
// sends them, on a fresh store or one that holds PIN_STORED of them already.
constexpr int PIN_STORE_MIB = 32;
constexpr size_t PIN_BODIES = 4;
constexpr size_t PIN_BODY_MIB = 16;
constexpr size_t PIN_PIECE = 512;
constexpr int PIN_UPLOADS = 5;
constexpr int PIN_STORED = 8;
constexpr size_t PIN_UPLOAD_BYTES = 200 << 10;
// What each of those takes in the store: its folder, its part, its list and
// its client file, in whole blocks of 4 KiB.
constexpr size_t PIN_UPLOAD_ON_DISK = PIN_UPLOAD_BYTES + 3 * 4096;
// How long the epilogues go on once the players' uploads are sent.
constexpr auto PIN_AFTER = 5s;

std::string rowText(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string rowText(const char* pattern, ...) {
    char text[512];
    va_list args;
    va_start(args, pattern);
    vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// "median 0.01 s, longest 2.3 s" of the waits.
std::string waitsOf(std::vector<double> waits) {
    if (waits.empty()) return "none";
    std::sort(waits.begin(), waits.end());
    return rowText("median %.2f s, longest %.2f s", waits[waits.size() / 2], waits.back());
}

// The player's requests for a page, spacing apart, each sent requestAfter
// its connect and waiting for its reply GET_WAIT at most: the waits of those
// answered.
std::vector<double> playerGets(int port, int count, std::chrono::milliseconds spacing,
                               std::chrono::milliseconds requestAfter) {
    std::vector<std::string> answers(static_cast<size_t>(count));
    std::vector<double> waits(static_cast<size_t>(count));
    std::vector<std::thread> gets;
    for (size_t i = 0; i < size_t(count); ++i) {
        gets.emplace_back([&, i] {
            const auto start = Clock::now();
            answers[i] =
                fetchPage(port, "/zrk/onlinehelp.php", GET_WAIT, PLAYER_ADDRESS, requestAfter);
            waits[i] = secondsSince(start);
        });
        std::this_thread::sleep_for(spacing);
    }
    for (std::thread& get : gets) get.join();
    std::vector<double> answered;
    for (size_t i = 0; i < size_t(count); ++i) {
        if (answers[i] == OK) answered.push_back(waits[i]);
    }
    return answered;
}

// What the server took: its peak memory, processor time and log.
std::string serverFigures(const WebServerProcess& server) {
    std::error_code error;
    const auto logBytes = std::filesystem::file_size(server.folder() + "/webd.log", error);
    return rowText("server %.1f MiB peak, %.1f s CPU, log %.0f KiB",
                   double(server.memoryKiB("VmHWM")) / 1024,
                   ProcessFigures::cpuSeconds(server.pid()), error ? 0.0 : double(logBytes) / 1024);
}

// A crowd's head of a body of CROWD_BODY bytes with its first 4 KiB, which
// begins a part or never holds its boundary.
std::string crowdHead(bool bBeginsAPart) {
    std::string head =
        "POST /zrk/crashreport.php HTTP/1.0\r\nContent-Length: " + std::to_string(CROWD_BODY) +
        "\r\nContent-Type: multipart/form-data; boundary=7d33992b80330\r\n\r\n";
    if (bBeginsAPart) {
        head += "--7d33992b80330\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\n";
    }
    return head + std::string(4096 - head.size(), 'x');
}

struct SlowCrowd {
    const char* label;
    const char* attack;
    const char* spread;
    size_t size;
    bool bBeginsAPart;
    uint32_t (*addressOf)(size_t);
    // A fifth upload of the player's, begun once the crowd holds every place.
    bool bFreshUpload = false;
    // What each body brings a second after its first 4 KiB.
    size_t piece = CROWD_PIECE;
};

// The player's four uploads and GETS requests beside a crowd that holds the
// places with slow bodies and comes back whenever it is dropped.
AttackRow playSlowCrowd(const AttackOptions& options, const SlowCrowd& crowdCase) {
    AttackRow row{crowdCase.label, crowdCase.attack, "", ""};
    WebServerProcess server("address", WebServerProcess::MATCHMAKER, {}, options.webd);
    if (!server.isListening()) {
        row.honestShare = "the server did not start";
        return row;
    }
    std::string data(UPLOAD_BYTES, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
    std::vector<std::string> uploaded(UPLOADS);
    std::vector<double> uploadTimes(UPLOADS);
    std::vector<std::thread> uploads;
    for (size_t i = 0; i < UPLOADS; ++i) {
        uploads.emplace_back([&, i] {
            const auto start = Clock::now();
            uploaded[i] =
                pacedUpload(server.port(), "crashScreenshot", data, UPLOAD_PIECE, UPLOAD_PAUSE);
            uploadTimes[i] = secondsSince(start);
        });
    }
    waitFor([&] { return server.heldConnections() >= UPLOADS; }, 5s);
    const auto crowdStart = Clock::now();
    Crowd crowd(server.port(), crowdCase.size,
                {crowdHead(crowdCase.bBeginsAPart), CROWD_PACE, true, crowdCase.piece},
                crowdCase.addressOf);
    waitFor([&] { return server.heldConnections() >= HttpServer::MAX_CONNECTIONS; }, 10s);
    std::string fresh;
    double freshTime = 0;
    std::thread freshUpload([&] {
        if (!crowdCase.bFreshUpload) return;
        const auto start = Clock::now();
        fresh = pacedUpload(server.port(), "crashScreenshot", data, UPLOAD_PIECE, UPLOAD_PAUSE);
        freshTime = secondsSince(start);
    });
    const std::vector<double> answeredWaits = playerGets(server.port(), GETS, GET_SPACING, 0ms);
    for (std::thread& upload : uploads) upload.join();
    freshUpload.join();
    const double crowdSeconds = secondsSince(crowdStart);
    const int closes = crowd.closes();

    std::vector<double> storedTimes;
    for (size_t i = 0; i < UPLOADS; ++i) {
        if (uploaded[i] == OK) storedTimes.push_back(uploadTimes[i]);
    }
    size_t whole = 0;
    for (const std::string& upload : server.uploads("crashreport")) {
        whole += WebServerProcess::readPart(upload, "01-crashScreenshot") == data;
    }
    std::string freshShare;
    if (crowdCase.bFreshUpload) {
        // Stored whole, it is one of those counted.
        whole -= fresh == OK && whole > 0;
        freshShare = fresh == OK ? rowText("a fresh upload stored (%.1f s); ", freshTime)
                                 : "a fresh upload: \"" + fresh + "\"; ";
    }
    row.cost = rowText("%zu addresses, %s; %.0f KiB/s; %.1f reconnects/s", crowdCase.size,
                       crowdCase.spread, double(crowdCase.size * crowdCase.piece) / 1024,
                       closes / crowdSeconds);
    row.honestShare =
        rowText("GETs answered %zu of %d (%s); uploads stored whole %zu of %zu (%s); ",
                answeredWaits.size(), GETS, waitsOf(answeredWaits).c_str(), whole, UPLOADS,
                waitsOf(storedTimes).c_str()) +
        freshShare + serverFigures(server);
    return row;
}

// A crowd of one /16 that holds every place with uploads at the game's pace
// and one of another /16 that waits for places, beside a player's requests
// and its upload.
AttackRow playWaitingCrowd(const AttackOptions& options) {
    AttackRow row{"7d",
                  "256 bodies storing what they bring at 2.5 KiB/s, above the game's pace, from "
                  "the 256 /24s of the /16 127.1 hold every connection, and 512 connections of "
                  "the /16 127.2 wait for one, coming back whenever turned away; beside a "
                  "player's GETs, one a second, each sent 0.15 s after its connect, and one "
                  "upload of 256 KiB",
                  "", ""};
    WebServerProcess server("address", WebServerProcess::MATCHMAKER, {}, options.webd);
    if (!server.isListening()) {
        row.honestShare = "the server did not start";
        return row;
    }
    const auto crowdStart = Clock::now();
    Crowd storing(server.port(), HttpServer::MAX_CONNECTIONS,
                  {crowdHead(true), CROWD_PACE, true, QUEUE_PIECE}, fromTwentyFoursOfOneSixteen);
    waitFor([&] { return server.heldConnections() >= HttpServer::MAX_CONNECTIONS; }, 10s);
    Crowd waiting(server.port(), 2 * HttpServer::MAX_CONNECTIONS,
                  {crowdHead(true), CROWD_PACE, true, QUEUE_PIECE}, fromASecondSixteenTwoEach);
    waitFor([&] { return server.heldConnections() >= 2 * HttpServer::MAX_CONNECTIONS; }, 10s);
    std::string data(QUEUE_UPLOAD_BYTES, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
    std::string uploaded;
    double uploadTime = 0;
    std::thread upload([&] {
        const auto start = Clock::now();
        uploaded = pacedUpload(server.port(), "crashScreenshot", data, UPLOAD_PIECE, UPLOAD_PAUSE);
        uploadTime = secondsSince(start);
    });
    const std::vector<double> answeredWaits =
        playerGets(server.port(), QUEUE_GETS, QUEUE_GET_SPACING, QUEUE_GET_DELAY);
    upload.join();
    const double crowdSeconds = secondsSince(crowdStart);
    const int closes = storing.closes() + waiting.closes();
    const std::vector<std::string> stored = server.uploads("crashreport");
    const bool bWhole =
        stored.size() == 1 && WebServerProcess::readPart(stored[0], "01-crashScreenshot") == data;
    row.cost =
        rowText("768 addresses of 2 /16s; %.0f KiB/s; %.1f reconnects/s",
                double(HttpServer::MAX_CONNECTIONS * QUEUE_PIECE) / 1024, closes / crowdSeconds);
    row.honestShare =
        rowText("GETs answered %zu of %d (%s); the upload ", answeredWaits.size(), QUEUE_GETS,
                waitsOf(answeredWaits).c_str()) +
        (bWhole ? rowText("stored whole (%.1f s); ", uploadTime) : "\"" + uploaded + "\"; ") +
        serverFigures(server);
    return row;
}

// Uploads from one address until one is refused, of each of FILL_SIZES in
// turn: the bytes sent.
size_t fillStore(const WebServerProcess& server) {
    size_t sent = 0;
    for (const size_t size : FILL_SIZES) {
        const std::string data(size, 'c');
        for (int i = 0; i < MAX_FILL_UPLOADS; ++i) {
            const std::string status =
                pacedUpload(server.port(), "crashScreenshot", data, data.size(), 0ms, 0x7F010001u);
            sent += data.size();
            if (status != OK) break;
        }
    }
    return sent;
}

// The player's high-score uploads, one after another: "N of M stored (waits)".
std::string sendScores(const WebServerProcess& server) {
    std::string record(SCORE_BYTES, '\0');
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i * 7);
    int stored = 0;
    std::vector<double> waits;
    for (int i = 0; i < SCORES; ++i) {
        const auto start = Clock::now();
        const bool bStored = pacedUpload(server.port(), "HSTfile", record, record.size(), 0ms,
                                         PLAYER_ADDRESS, "/zrk/highscoreupload.php") == OK;
        stored += bStored;
        if (bStored) waits.push_back(secondsSince(start));
    }
    return rowText("%d of %d stored (%s)", stored, SCORES, waitsOf(waits).c_str());
}

// A network that fills the store, then the player's high-score uploads;
// again after the server was started again on the store.
AttackRow playFullStore(const AttackOptions& options) {
    AttackRow row{"5b",
                  rowText("one address of the /16 127.1 fills a store of %d MiB (a GiB scaled "
                          "down), beside high-score uploads of another /16, also after a restart",
                          STORE_MIB),
                  "", ""};
    const std::string store =
        (std::filesystem::temp_directory_path() / ("zrk-attack-store-" + std::to_string(getpid())))
            .string();
    std::filesystem::remove_all(store);
    const std::vector<std::string> arguments = {"--quota", std::to_string(STORE_MIB), "--store",
                                                store};
    size_t sent = 0;
    double fillSeconds = 0;
    std::vector<std::string> shares;
    for (const char* run : {"", "after a restart: "}) {
        WebServerProcess server("address", WebServerProcess::MATCHMAKER, arguments, options.webd);
        if (!server.isListening()) {
            shares.push_back(std::string(run) + "the server did not start");
            continue;
        }
        const auto start = Clock::now();
        sent += fillStore(server);
        fillSeconds += secondsSince(start);
        shares.push_back(run + sendScores(server) + "; " + serverFigures(server));
    }
    std::filesystem::remove_all(store);
    row.cost = rowText("1 address, 1 /24, 1 /16; %.1f MiB in %.1f s", double(sent) / (1 << 20),
                       fillSeconds);
    row.honestShare = shares[0] + "; " + shares[1];
    return row;
}

// The client addresses of the stored uploads of a store's folder.
std::vector<std::string> storedClients(const std::string& store) {
    std::vector<std::string> clients;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(store, error)) {
        if (entry.path().filename().string().rfind('.', 0) == 0) continue;
        std::string client = WebServerProcess::readPart(entry.path().string(), "client.txt");
        if (!client.empty() && client.back() == '\n') client.pop_back();
        clients.push_back(client);
    }
    return clients;
}

// Crash reports of players of the /16s 127.<first + i>, one each.
int sendCrashReports(const WebServerProcess& server, int first, int count) {
    std::string report(PIN_UPLOAD_BYTES, '\0');
    for (size_t i = 0; i < report.size(); ++i) report[i] = static_cast<char>(i % 253);
    int stored = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t player = 0x7F000001u + (uint32_t(first + i) << 16);
        stored +=
            pacedUpload(server.port(), "crashScreenshot", report, report.size(), 0ms, player) == OK;
    }
    return stored;
}

// One address's bodies that bring their upload and its closing delimiter
// and then an epilogue without end, beside other networks' crash reports,
// on a fresh store or one that holds some of theirs.
AttackRow playPinnedStore(const AttackOptions& options, bool bStoredBefore) {
    AttackRow row{bStoredBefore ? "6b" : "6a",
                  rowText("%zu bodies of %zu MiB from one address of the /16 127.1 bring their "
                          "part, as much as the store of %d MiB has free, its closing delimiter, "
                          "then an epilogue at %zu B/s each; beside %d crash reports of 200 KiB "
                          "from other /16s, on %s",
                          PIN_BODIES, PIN_BODY_MIB, PIN_STORE_MIB, PIN_PIECE, PIN_UPLOADS,
                          bStoredBefore ? "a store holding 8 of theirs" : "a fresh store"),
                  "", ""};
    WebServerProcess server("address", WebServerProcess::MATCHMAKER,
                            {"--quota", std::to_string(PIN_STORE_MIB)}, options.webd);
    if (!server.isListening()) {
        row.honestShare = "the server did not start";
        return row;
    }
    const int before = bStoredBefore ? sendCrashReports(server, 40, PIN_STORED) : 0;
    const size_t free = (size_t(PIN_STORE_MIB) << 20) - size_t(before) * PIN_UPLOAD_ON_DISK;
    const std::string delimiter = "\r\n--7d33992b80330--\r\n";
    const size_t partBytes = free / PIN_BODIES - 4096;
    std::string head = "POST /zrk/crashreport.php HTTP/1.0\r\nContent-Length: " +
                       std::to_string(PIN_BODY_MIB << 20) +
                       "\r\nContent-Type: multipart/form-data; boundary=7d33992b80330\r\n\r\n";
    const std::string partHead =
        "--7d33992b80330\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\n";
    head += partHead + std::string(partBytes, 'p') + delimiter;
    const auto start = Clock::now();
    Crowd crowd(server.port(), PIN_BODIES, {head, 1s, false, PIN_PIECE},
                [](size_t) { return 0x7F010001u; });
    const double sendSeconds = secondsSince(start);
    // The bodies' data is in once the server has read what they sent.
    std::this_thread::sleep_for(1s);
    const int stored = sendCrashReports(server, 10, PIN_UPLOADS);
    std::this_thread::sleep_for(PIN_AFTER);
    const int answered = crowd.closes();
    const std::vector<std::string> clients = storedClients(server.store());
    const int crowdStored = int(std::count(clients.begin(), clients.end(), "127.1.0.1"));
    // Of the players' reports answered "stored", those still in the store.
    const auto kept = [&](int first, int count) {
        int found = 0;
        for (int i = 0; i < count; ++i) {
            found += std::count(clients.begin(), clients.end(), rowText("127.%d.0.1", first + i));
        }
        return found;
    };
    row.cost = rowText("1 address; %.1f MiB in %.1f s, then %.1f KiB/s",
                       double(PIN_BODIES * partBytes) / (1 << 20), sendSeconds,
                       double(PIN_BODIES * PIN_PIECE) / 1024);
    row.honestShare = rowText("crash reports stored %d of %d, kept %d", stored, PIN_UPLOADS,
                              kept(10, PIN_UPLOADS));
    if (bStoredBefore) {
        row.honestShare += rowText("; stored before kept %d of %d", kept(40, before), before);
    }
    row.honestShare +=
        rowText("; the crowd's bodies stored %d, answered and closed %d of %zu within %.0f s; ",
                crowdStored, answered, PIN_BODIES, secondsSince(start));
    row.honestShare += serverFigures(server);
    return row;
}

}  // namespace

std::vector<AttackRow> playWebdAttacks(const AttackOptions& options) {
    const SlowCrowd oneSixteen = {
        "5a",
        "256 /24s of one /16 hold every connection with bodies that never hold their boundary, "
        "beside a player's GETs and four uploads",
        "256 /24s, 1 /16",
        256,
        false,
        fromTwentyFoursOfOneSixteen};
    const SlowCrowd others[] = {
        {"5c", "as 5a, each body storing what it brings", "256 /24s, 1 /16", 256, true,
         fromTwentyFoursOfOneSixteen},
        {"5d", "as 5a, from 255 /16s", "255 /16s", 255, false, fromSixteensOfTheirOwn},
        {"5e", "as 5a from 255 /16s, each body storing what it brings: what the rules leave",
         "255 /16s", 255, true, fromSixteensOfTheirOwn},
    };
    // Bodies storing at a steady pace from many networks, beside the
    // player's uploads under way and a fresh one.
    const SlowCrowd steady[] = {
        {"7a",
         "bodies storing what they bring at a steady pace from 128 /16s, two each, beside a "
         "player's GETs, four uploads under way and a fresh one",
         "128 /16s", 256, true, fromSixteensTwoEach, true},
        {"7b", "as 7a from 255 /16s, one each", "255 /16s", 255, true, fromSixteensOfTheirOwn,
         true},
        {"7c",
         "as 7b, each body at 2.5 KiB/s, above the game's pace: where places run out for uploads "
         "that all keep it",
         "255 /16s", 255, true, fromSixteensOfTheirOwn, true, 2560},
    };
    std::vector<AttackRow> rows;
    if (options.plays(oneSixteen.label)) rows.push_back(playSlowCrowd(options, oneSixteen));
    if (options.plays("5b")) rows.push_back(playFullStore(options));
    for (const SlowCrowd& crowd : others) {
        if (options.plays(crowd.label)) rows.push_back(playSlowCrowd(options, crowd));
    }
    for (const bool bStoredBefore : {false, true}) {
        if (options.plays(bStoredBefore ? "6b" : "6a")) {
            rows.push_back(playPinnedStore(options, bStoredBefore));
        }
    }
    for (const SlowCrowd& crowd : steady) {
        if (options.plays(crowd.label)) rows.push_back(playSlowCrowd(options, crowd));
    }
    if (options.plays("7d")) rows.push_back(playWaitingCrowd(options));
    return rows;
}

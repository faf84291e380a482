// zrk-webd: the project's own small HTTP/1.0 server, standing in for the web
// server the game uploads to.
//
//   zrk-webd --port PORT --store FOLDER --matchmaker A.B.C.D:P [--nettest KIND]
//
// It listens on 127.0.0.1 only and serves each connection on its own thread,
// up to MAX_CONNECTIONS at once, so that a client that stalls holds only its
// own connection, until its time-out. A request head must arrive within
// HEAD_TIMEOUT_MS, and when the table is full the oldest connection still
// sending its head makes room for the new one, so that stalled clients
// cannot keep everybody else out:
// - multipart/form-data POSTs to the three upload pages are stored in FOLDER,
//   each upload as a folder named after the page and a counter
//   ("highscoreupload-3"), holding one file per part ("01-HSTfile", ...) with
//   the part's bytes exactly as sent, and "parts.txt", one line per part:
//   its stored name, its field name and its file name (printable bytes
//   only), separated by tabs; the reply names the folder;
// - "/zrk/nettest.php" answers the matchmaking server's address, or, for
//   testing the client, the reply that KIND names (see NETTEST_KINDS);
// - the pages the menus link to answer with a simple page;
// - anything else is "404 Not Found".
// Every request is logged as one line on standard output.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t MAX_HEAD = 16384;
constexpr size_t MAX_BODY = 64u << 20;
constexpr size_t MAX_PARTS = 64;
constexpr size_t MAX_STORED_NAME = 64;
// A client has this long to send its whole request, and each send of the
// reply may wait this long for the client to read.
constexpr int CLIENT_TIMEOUT_MS = 10000;
// A client has this long to send its request head: the program sends its
// whole request at once, so only a stalled or hostile client takes longer.
constexpr int HEAD_TIMEOUT_MS = 2000;
// Connections served at once; past this many, an incomplete one is dropped
// or the new one is closed unanswered.
constexpr int MAX_CONNECTIONS = 32;

using Clock = std::chrono::steady_clock;

struct Options {
    int port = 0;
    std::string store;
    std::string matchmaker;  // "A.B.C.D:P" as it is answered
    std::string nettest = "address";
};

struct Request {
    std::string method;
    std::string target;
    std::string path;  // the target without its query
    std::string contentType;
    std::string body;
};

struct Reply {
    int code = 200;
    std::string reason = "OK";
    std::string type = "text/plain";
    std::string body;
    std::string note;   // for the log line
    bool bRaw = false;  // the body is the whole reply, with no head of its own
};

struct Part {
    std::string name;
    std::string fileName;
    std::string data;
};

struct UploadPage {
    const char* path;
    const char* folder;
};

const UploadPage UPLOAD_PAGES[] = {
    {"/zrk/highscoreupload.php", "highscoreupload"},
    {"/zrk/careerupload.php", "careerupload"},
    {"/zrk/crashreport.php", "crashreport"},
};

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
// The network test's replies: the address; a text that is not one; a missing
// page; a head that never ends; a reply far beyond what a client keeps; lines
// holding control bytes and the font's escape bytes.
const char* const NETTEST_KINDS[] = {"address", "text", "missing", "noheader", "huge", "control"};
constexpr size_t HUGE_REPLY = 3u << 20;

// The upload counters and standard output are shared by the connections.
std::mutex gSharedLock;

// The connections being served. A connection whose request head has not
// arrived yet may be dropped to admit a new one: its socket is shut down,
// which wakes its thread's wait, and the thread then ends as for a client
// that closed. A slot leaves the table before its socket is closed, so a
// shutdown never reaches a reused descriptor.
class ConnectionTable {
public:
    // False when every slot holds a connection past its head.
    bool admit(int fd) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (live() >= MAX_CONNECTIONS && !dropOldestIncomplete()) return false;
        _slots.push_back(Slot{fd, _nextOrder++, false, false});
        return true;
    }

    void headArrived(int fd) {
        std::lock_guard<std::mutex> lock(_mutex);
        for (Slot& slot : _slots) {
            if (slot.fd == fd) slot.bHeadArrived = true;
        }
    }

    void release(int fd) {
        std::lock_guard<std::mutex> lock(_mutex);
        _slots.erase(std::remove_if(_slots.begin(), _slots.end(),
                                    [fd](const Slot& slot) { return slot.fd == fd; }),
                     _slots.end());
    }

private:
    struct Slot {
        int fd;
        unsigned long long order;
        bool bHeadArrived;
        bool bDropped;
    };

    int live() const {
        return static_cast<int>(std::count_if(_slots.begin(), _slots.end(),
                                              [](const Slot& slot) { return !slot.bDropped; }));
    }

    bool dropOldestIncomplete() {
        Slot* oldest = nullptr;
        for (Slot& slot : _slots) {
            if (slot.bDropped || slot.bHeadArrived) continue;
            if (!oldest || slot.order < oldest->order) oldest = &slot;
        }
        if (!oldest) return false;
        oldest->bDropped = true;
        shutdown(oldest->fd, SHUT_RDWR);
        return true;
    }

    std::mutex _mutex;
    std::vector<Slot> _slots;
    unsigned long long _nextOrder = 0;
};

ConnectionTable gConnections;

// --- command line --------------------------------------------------------------

bool parseMatchmaker(const char* text, std::string& out) {
    int a, b, c, d, port;
    char tail;
    if (sscanf(text, "%d.%d.%d.%d:%d%c", &a, &b, &c, &d, &port, &tail) != 5) return false;
    for (int byte : {a, b, c, d}) {
        if (byte < 0 || byte > 255) return false;
    }
    if (port < 1 || port > 65535) return false;
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%d.%d.%d.%d:%d", a, b, c, d, port);
    out = buffer;
    return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--port") {
            char* end = nullptr;
            long port = strtol(value, &end, 10);
            if (*end != 0 || port < 1 || port > 65535) return false;
            options.port = static_cast<int>(port);
        } else if (key == "--store") {
            options.store = value;
        } else if (key == "--nettest") {
            options.nettest = value;
            if (std::find(std::begin(NETTEST_KINDS), std::end(NETTEST_KINDS), options.nettest) ==
                std::end(NETTEST_KINDS)) {
                return false;
            }
        } else if (key == "--matchmaker") {
            if (!parseMatchmaker(value, options.matchmaker)) return false;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && options.port != 0 && !options.store.empty() &&
           !options.matchmaker.empty();
}

// --- socket input and output ------------------------------------------------------

int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

// Appends what arrives before the deadline; false when the client closed,
// failed or was too slow.
bool receiveSome(int fd, std::string& into, Clock::time_point deadline) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, remainingMs(deadline)) <= 0) return false;
    char piece[8192];
    ssize_t got = recv(fd, piece, sizeof piece, 0);
    if (got <= 0) return false;
    into.append(piece, static_cast<size_t>(got));
    return true;
}

bool sendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

// Ends the reply and lets the client read it before the connection goes: a
// close with unread input would reset the connection under the reply.
void finishConnection(int fd) {
    shutdown(fd, SHUT_WR);
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(1);
    std::string discarded;
    while (discarded.size() < MAX_HEAD && receiveSome(fd, discarded, deadline)) discarded.clear();
    close(fd);
}

// --- request parsing -----------------------------------------------------------

std::string headerValue(const std::string& head, const char* name) {
    size_t nameLength = strlen(name);
    size_t line = head.find("\r\n");
    while (line != std::string::npos) {
        size_t start = line + 2;
        size_t end = head.find("\r\n", start);
        if (end == std::string::npos) end = head.size();
        if (end - start > nameLength && head[start + nameLength] == ':' &&
            strncasecmp(head.c_str() + start, name, nameLength) == 0) {
            size_t value = head.find_first_not_of(" \t", start + nameLength + 1);
            return value < end ? head.substr(value, end - value) : std::string();
        }
        line = end < head.size() ? end : std::string::npos;
    }
    return std::string();
}

// Reads the request head and, for a POST, its body. Returns 0 when complete,
// else the status code to refuse it with (0 with an empty method: no request).
int readRequest(int fd, Request& request) {
    const Clock::time_point started = Clock::now();
    const Clock::time_point headDeadline = started + std::chrono::milliseconds(HEAD_TIMEOUT_MS);
    const Clock::time_point deadline = started + std::chrono::milliseconds(CLIENT_TIMEOUT_MS);
    std::string received;
    size_t headEnd;
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
        if (received.size() > MAX_HEAD) return 431;
        if (!receiveSome(fd, received, headDeadline)) return received.empty() ? 0 : 400;
    }
    gConnections.headArrived(fd);
    std::string head = received.substr(0, headEnd);
    size_t space1 = head.find(' ');
    size_t space2 = space1 == std::string::npos ? space1 : head.find(' ', space1 + 1);
    size_t lineEnd = head.find("\r\n");
    if (space2 == std::string::npos || space2 > lineEnd) return 400;
    request.method = head.substr(0, space1);
    request.target = head.substr(space1 + 1, space2 - space1 - 1);
    request.path = request.target.substr(0, request.target.find('?'));
    request.contentType = headerValue(head, "Content-Type");
    if (request.method != "POST") return 0;
    std::string lengthText = headerValue(head, "Content-Length");
    char* end = nullptr;
    unsigned long long length = strtoull(lengthText.c_str(), &end, 10);
    if (lengthText.empty() || *end != 0 || !isdigit(static_cast<unsigned char>(lengthText[0]))) {
        return 411;
    }
    if (length > MAX_BODY) return 413;
    request.body = received.substr(headEnd + 4);
    while (request.body.size() < length) {
        if (!receiveSome(fd, request.body, deadline)) return 400;
    }
    request.body.resize(length);
    return 0;
}

std::string boundaryOf(const std::string& contentType) {
    if (strncasecmp(contentType.c_str(), "multipart/form-data", 19) != 0) return std::string();
    size_t at = contentType.find("boundary=");
    if (at == std::string::npos) return std::string();
    std::string boundary = contentType.substr(at + 9);
    boundary = boundary.substr(0, boundary.find(';'));
    if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"') {
        boundary = boundary.substr(1, boundary.size() - 2);
    }
    return boundary;
}

std::string dispositionParameter(const std::string& partHead, const std::string& name) {
    std::string key = "; " + name + "=\"";
    size_t at = partHead.find(key);
    if (at == std::string::npos) return std::string();
    size_t start = at + key.size();
    size_t end = partHead.find('"', start);
    return end == std::string::npos ? std::string() : partHead.substr(start, end - start);
}

// Every part runs from the end of its header lines to the CR LF that begins
// the next delimiter line.
bool parseMultipart(const std::string& body, const std::string& boundary,
                    std::vector<Part>& parts) {
    const std::string data = "\r\n" + body;
    const std::string delimiter = "\r\n--" + boundary;
    size_t at = data.find(delimiter);
    while (at != std::string::npos) {
        at += delimiter.size();
        if (data.compare(at, 2, "--") == 0) return true;
        if (data.compare(at, 2, "\r\n") != 0 || parts.size() == MAX_PARTS) return false;
        size_t headEnd = data.find("\r\n\r\n", at + 2);
        if (headEnd == std::string::npos) return false;
        std::string partHead = data.substr(at + 2, headEnd - at - 2);
        size_t start = headEnd + 4;
        size_t next = data.find(delimiter, start);
        if (next == std::string::npos) return false;
        parts.push_back({dispositionParameter(partHead, "name"),
                         dispositionParameter(partHead, "filename"),
                         data.substr(start, next - start)});
        at = next;
    }
    return false;
}

// --- storing uploads ------------------------------------------------------------

// A field name from the client becomes part of a file name: only letters,
// digits, "_" and "-" are kept, so it can never leave the upload's folder.
std::string storedName(size_t index, const std::string& field) {
    std::string safe;
    for (char c : field.substr(0, MAX_STORED_NAME)) {
        safe += (isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    }
    char prefix[16];
    snprintf(prefix, sizeof prefix, "%02zu-", index + 1);
    return prefix + safe;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = fflush(file) == 0 && written;
    return fclose(file) == 0 && written;
}

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

const char* const PARTS_LIST = "parts.txt";

// Names from the client are listed with every byte outside printable ASCII,
// and the tab that separates the columns, as "?".
std::string listedName(const std::string& name) {
    std::string out = name.substr(0, 4 * MAX_STORED_NAME);
    for (char& c : out) {
        if (c < 32 || c > 126) c = '?';
    }
    return out;
}

std::string partsList(const std::vector<Part>& parts) {
    std::string list;
    for (size_t i = 0; i < parts.size(); ++i) {
        list += storedName(i, parts[i].name) + "\t" + listedName(parts[i].name) + "\t" +
                listedName(parts[i].fileName) + "\n";
    }
    return list;
}

void removeFolder(const std::string& folder, size_t files, const std::vector<Part>& parts) {
    for (size_t i = 0; i < files; ++i)
        unlink((folder + "/" + storedName(i, parts[i].name)).c_str());
    unlink((folder + "/" + PARTS_LIST).c_str());
    rmdir(folder.c_str());
}

// The parts are written into a hidden folder first and that folder is then
// renamed, so an upload's folder appears complete or not at all.
std::string storeUpload(const Options& options, const char* page, const std::vector<Part>& parts) {
    std::lock_guard<std::mutex> lock(gSharedLock);
    static unsigned counter = 0;
    static unsigned incomingCounter = 0;
    std::string incoming = options.store + "/.incoming-" + std::to_string(getpid()) + "-" +
                           std::to_string(++incomingCounter);
    if (mkdir(incoming.c_str(), 0755) != 0) return std::string();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!writeFile(incoming + "/" + storedName(i, parts[i].name), parts[i].data)) {
            removeFolder(incoming, i + 1, parts);
            return std::string();
        }
    }
    if (!writeFile(incoming + "/" + PARTS_LIST, partsList(parts))) {
        removeFolder(incoming, parts.size(), parts);
        return std::string();
    }
    std::string name;
    do {
        name = std::string(page) + "-" + std::to_string(++counter);
    } while (exists(options.store + "/" + name));
    if (rename(incoming.c_str(), (options.store + "/" + name).c_str()) != 0) {
        removeFolder(incoming, parts.size(), parts);
        return std::string();
    }
    return name;
}

// --- pages ---------------------------------------------------------------------------

Reply refuse(int code, const char* reason) {
    Reply reply;
    reply.code = code;
    reply.reason = reason;
    reply.body = std::to_string(code) + " " + reason + "\n";
    return reply;
}

Reply acceptUpload(const Options& options, const Request& request, const UploadPage& page) {
    if (request.method != "POST") return refuse(405, "Method Not Allowed");
    std::string boundary = boundaryOf(request.contentType);
    std::vector<Part> parts;
    if (boundary.empty() || !parseMultipart(request.body, boundary, parts)) {
        return refuse(400, "Bad Request");
    }
    std::string folder = storeUpload(options, page.folder, parts);
    if (folder.empty()) return refuse(500, "Internal Server Error");
    Reply reply;
    reply.body = "Stored as " + folder + ", " + std::to_string(parts.size()) + " parts.\n";
    reply.note = "stored " + folder;
    return reply;
}

Reply linkPage(const LinkPage& page) {
    Reply reply;
    reply.type = "text/html";
    reply.body = std::string("<html><head><title>") + page.title + "</title></head><body><h1>" +
                 page.title + "</h1><p>This page is served by the local test server.</p>" +
                 "</body></html>\n";
    return reply;
}

Reply netTest(const Options& options) {
    Reply reply;
    reply.note = "network test: " + options.nettest;
    if (options.nettest == "address") {
        reply.body = options.matchmaker;
    } else if (options.nettest == "text") {
        reply.body = "Server is busy.\r\nPlease try again later.\n";
    } else if (options.nettest == "missing") {
        reply = refuse(404, "Not Found");
    } else if (options.nettest == "noheader") {
        reply.bRaw = true;
        reply.body = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n" + options.matchmaker;
    } else if (options.nettest == "huge") {
        reply.body = options.matchmaker + "\n" + std::string(HUGE_REPLY, 'x');
    } else {
        reply.body = std::string("Line\x01one\x1e\x1f") + "\r\nLine\x1b[2Jtwo\x7f\n";
    }
    return reply;
}

Reply answer(const Options& options, const Request& request) {
    if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
        return refuse(501, "Not Implemented");
    }
    for (const UploadPage& page : UPLOAD_PAGES) {
        if (request.path == page.path) return acceptUpload(options, request, page);
    }
    if (request.path == NETTEST_PATH) return netTest(options);
    for (const LinkPage& page : LINK_PAGES) {
        if (request.path == page.path) return linkPage(page);
    }
    return refuse(404, "Not Found");
}

// --- serving -------------------------------------------------------------------------

// Bytes from the client are shown only as printable ASCII.
std::string printable(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out) {
        if (c < 32 || c > 126) c = '?';
    }
    return out;
}

void logLine(const Request& request, const Reply& reply) {
    char when[32];
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::lock_guard<std::mutex> lock(gSharedLock);
    printf("%s %s %s -> %d %s (%zu bytes in)%s%s\n", when,
           request.method.empty() ? "-" : printable(request.method).c_str(),
           printable(request.target).c_str(), reply.code, reply.reason.c_str(), request.body.size(),
           reply.note.empty() ? "" : ", ", reply.note.c_str());
    fflush(stdout);
}

// A reply the client does not read fails its send after the time-out
// instead of holding the connection's thread.
void limitSendTime(int fd) {
    timeval limit{CLIENT_TIMEOUT_MS / 1000, (CLIENT_TIMEOUT_MS % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

void serve(int fd, const Options& options) {
    limitSendTime(fd);
    Request request;
    int refusal = readRequest(fd, request);
    if (refusal == 0 && request.method.empty()) {
        gConnections.release(fd);
        close(fd);
        return;
    }
    Reply reply = refusal == 400   ? refuse(400, "Bad Request")
                  : refusal == 411 ? refuse(411, "Length Required")
                  : refusal == 413 ? refuse(413, "Payload Too Large")
                  : refusal == 431 ? refuse(431, "Request Header Fields Too Large")
                                   : answer(options, request);
    std::string head = "HTTP/1.0 " + std::to_string(reply.code) + " " + reply.reason +
                       "\r\nContent-Type: " + reply.type +
                       "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
    if (reply.bRaw) {
        sendAll(fd, reply.body);
    } else {
        sendAll(fd, request.method == "HEAD" ? head : head + reply.body);
    }
    logLine(request, reply);
    gConnections.release(fd);
    finishConnection(fd);
}

int listenOn(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        fprintf(stderr,
                "usage: %s --port PORT --store FOLDER --matchmaker A.B.C.D:P [--nettest KIND]\n",
                argv[0]);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    if (mkdir(options.store.c_str(), 0755) != 0 && errno != EEXIST) {
        fprintf(stderr, "zrk-webd: cannot create %s: %s\n", options.store.c_str(), strerror(errno));
        return 1;
    }
    int listener = listenOn(options.port);
    if (listener < 0) {
        fprintf(stderr, "zrk-webd: cannot listen on 127.0.0.1:%d: %s\n", options.port,
                strerror(errno));
        return 1;
    }
    printf("zrk-webd listening on 127.0.0.1:%d, storing in %s\n", options.port,
           options.store.c_str());
    fflush(stdout);
    for (;;) {
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (!gConnections.admit(fd)) {
            close(fd);
            continue;
        }
        std::thread([fd, &options] { serve(fd, options); }).detach();
    }
}

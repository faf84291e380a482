// zrk-webd: the project's own small HTTP/1.0 server, standing in for the web
// server the game uploads to.
//
//   zrk-webd --port PORT --store FOLDER --matchmaker A.B.C.D:P [--nettest KIND]
//            [--quota MIB]
//
// It listens on 127.0.0.1 only and serves every connection from one event
// loop over non-blocking sockets, so that a client that stalls, before or
// after its request head, holds nothing but its own connection and never the
// server. A request head must arrive within HEAD_TIMEOUT_MS, a body may
// pause for at most CLIENT_TIMEOUT_MS, and when MAX_CONNECTIONS are open the
// connection whose client has been silent longest makes room for the new
// one. It answers:
// - multipart/form-data POSTs to the three upload pages are stored in FOLDER,
//   each upload as a folder named after the page and a counter
//   ("highscoreupload-3"), holding one file per part ("01-HSTfile", ...) with
//   the part's bytes exactly as sent, and "parts.txt", one line per part:
//   its stored name, its field name and its file name (printable bytes
//   only), separated by tabs; the reply names the folder. A body is written
//   to a hidden folder in FOLDER as it arrives, so an upload in flight holds
//   only a small buffer, and uploads stop being stored once they would take
//   the stored ones past the quota (1024 MiB unless --quota says otherwise);
// - "/zrk/nettest.php" answers the matchmaking server's address, or, for
//   testing the client, the reply that KIND names (see NETTEST_KINDS);
// - the pages the menus link to answer with a simple page;
// - anything else is "404 Not Found".
// Every request is logged as one line on standard output.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t MAX_HEAD = 16384;
constexpr uint64_t MAX_BODY = 64u << 20;
constexpr size_t MAX_PARTS = 64;
constexpr size_t MAX_STORED_NAME = 64;
// A request body may pause this long, and a reply wait this long for the
// client to read it.
constexpr int CLIENT_TIMEOUT_MS = 10000;
// A client has this long to send its request head: the program sends its
// whole request at once, so only a stalled or hostile client takes longer.
constexpr int HEAD_TIMEOUT_MS = 2000;
// After its reply, a connection's remaining input is read and dropped for
// this long, so that closing it does not reset it under the reply.
constexpr int LINGER_MS = 1000;
// Connections served at once. Each may hold a socket and a file open, which
// keeps the server well inside the usual limit of 1024 descriptors.
constexpr size_t MAX_CONNECTIONS = 256;
// The largest read from a socket; also bounds what an upload buffers.
constexpr size_t READ_CHUNK = 65536;
constexpr uint64_t DEFAULT_QUOTA_MIB = 1024;
constexpr uint64_t MAX_QUOTA_MIB = uint64_t(1) << 20;

using Clock = std::chrono::steady_clock;

struct Options {
    int port = 0;
    std::string store;
    std::string matchmaker;  // "A.B.C.D:P" as it is answered
    std::string nettest = "address";
    uint64_t quotaBytes = DEFAULT_QUOTA_MIB << 20;
};

struct Request {
    std::string method;
    std::string target;
    std::string path;  // the target without its query
    std::string contentType;
    uint64_t bodyLength = 0;
};

struct Reply {
    int code = 200;
    std::string reason = "OK";
    std::string type = "text/plain";
    std::string body;
    std::string note;   // for the log line
    bool bRaw = false;  // the body is the whole reply, with no head of its own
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
// The network test's replies: the address; a text that is not one; a missing
// page; a head that never ends; a reply far beyond what a client keeps; lines
// holding control bytes and the font's escape bytes.
const char* const NETTEST_KINDS[] = {"address", "text", "missing", "noheader", "huge", "control"};
constexpr size_t HUGE_REPLY = 3u << 20;

// --- command line --------------------------------------------------------------

const char* const USAGE =
    "usage: %s --port PORT --store FOLDER --matchmaker A.B.C.D:P [--nettest KIND]\n"
    "          [--quota MIB]\n"
    "  --port PORT          the TCP port to listen on, on 127.0.0.1\n"
    "  --store FOLDER       where uploads are stored, one folder each\n"
    "  --matchmaker A.B.C.D:P\n"
    "                       the matchmaking server the network test answers\n"
    "  --nettest KIND       the network test's reply: address (the default), text,\n"
    "                       missing, noheader, huge or control\n"
    "  --quota MIB          the MiB the stored uploads may take at most (1024);\n"
    "                       an upload past it is refused with 507\n";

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
        } else if (key == "--quota") {
            char* end = nullptr;
            unsigned long long mib = strtoull(value, &end, 10);
            if (!isdigit(static_cast<unsigned char>(value[0])) || *end != 0 ||
                mib > MAX_QUOTA_MIB) {
                return false;
            }
            options.quotaBytes = mib << 20;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && options.port != 0 && !options.store.empty() &&
           !options.matchmaker.empty();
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

// Reads the request line and the headers the server uses from a complete
// head. Returns 0, or the status to refuse the request with.
int parseHead(const std::string& head, Request& request) {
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
    request.bodyLength = length;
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

bool writeAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool written = writeAll(fd, bytes.data(), bytes.size());
    return close(fd) == 0 && written;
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

struct PartName {
    std::string field;
    std::string file;
};

std::string partsList(const std::vector<PartName>& parts) {
    std::string list;
    for (size_t i = 0; i < parts.size(); ++i) {
        list += storedName(i, parts[i].field) + "\t" + listedName(parts[i].field) + "\t" +
                listedName(parts[i].file) + "\n";
    }
    return list;
}

// Writes a multipart/form-data body into a folder as it arrives, one file per
// part. Every part runs from the end of its header lines to the CR LF that
// begins the next delimiter line. Only the bytes that may begin a delimiter,
// or a part's unfinished header lines, are held back, so memory does not
// grow with the body.
class MultipartWriter {
public:
    MultipartWriter(std::string folder, const std::string& boundary)
        : _folder(std::move(folder)), _delimiter("\r\n--" + boundary), _pending("\r\n") {}
    ~MultipartWriter() { closePart(); }
    MultipartWriter(const MultipartWriter&) = delete;
    MultipartWriter& operator=(const MultipartWriter&) = delete;

    // Takes the body's next bytes. Returns 0, or, once the body cannot be
    // stored, the status to refuse it with: 400 for a malformed body, 500 for
    // a file that could not be written.
    int write(const char* bytes, size_t size) {
        if (_failure != 0 || _stage == Stage::END) return _failure;
        _pending.append(bytes, size);
        size_t at = 0;
        while (_failure == 0 && advance(at)) {
        }
        _pending.erase(0, at);
        return _failure;
    }

    // The body is complete: 0 when it ended its last part properly.
    int finish() {
        closePart();
        if (_failure == 0 && _stage != Stage::END) _failure = 400;
        return _failure;
    }

    const std::vector<PartName>& parts() const { return _parts; }
    // The bytes of every part's file together.
    uint64_t bytesWritten() const { return _written; }

private:
    enum class Stage { PREAMBLE, AFTER_DELIMITER, PART_HEAD, PART_DATA, END };

    // Moves on through the held bytes from at; false when it needs more.
    bool advance(size_t& at) {
        switch (_stage) {
            case Stage::PREAMBLE:
            case Stage::PART_DATA: {
                size_t found = _pending.find(_delimiter, at);
                size_t keep = std::min(_pending.size() - at, _delimiter.size() - 1);
                size_t end = found != std::string::npos ? found : _pending.size() - keep;
                if (_stage == Stage::PART_DATA &&
                    !writeAll(_file, _pending.data() + at, end - at)) {
                    _failure = 500;
                    return false;
                }
                _written += _stage == Stage::PART_DATA ? end - at : 0;
                at = end;
                if (found == std::string::npos) return false;
                at += _delimiter.size();
                closePart();
                _stage = Stage::AFTER_DELIMITER;
                return true;
            }
            case Stage::AFTER_DELIMITER:
                if (_pending.size() - at < 2) return false;
                if (_pending.compare(at, 2, "--") == 0) {
                    _stage = Stage::END;  // what follows the last delimiter is not stored
                    return false;
                }
                if (_pending.compare(at, 2, "\r\n") != 0 || _parts.size() == MAX_PARTS) {
                    _failure = 400;
                    return false;
                }
                at += 2;
                _stage = Stage::PART_HEAD;
                return true;
            case Stage::PART_HEAD: {
                size_t headEnd = _pending.find("\r\n\r\n", at);
                if (headEnd == std::string::npos) {
                    if (_pending.size() - at > MAX_HEAD) _failure = 400;
                    return false;
                }
                const std::string partHead = _pending.substr(at, headEnd - at);
                _parts.push_back({dispositionParameter(partHead, "name"),
                                  dispositionParameter(partHead, "filename")});
                const std::string path =
                    _folder + "/" + storedName(_parts.size() - 1, _parts.back().field);
                _file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                if (_file < 0) {
                    _failure = 500;
                    return false;
                }
                at = headEnd + 4;
                _stage = Stage::PART_DATA;
                return true;
            }
            case Stage::END:
                break;
        }
        return false;
    }

    void closePart() {
        if (_file >= 0 && close(_file) != 0 && _failure == 0) _failure = 500;
        _file = -1;
    }

    std::string _folder;
    std::string _delimiter;
    std::string _pending;  // received and not yet written
    Stage _stage = Stage::PREAMBLE;
    int _failure = 0;
    int _file = -1;
    std::vector<PartName> _parts;
    uint64_t _written = 0;
};

class IncomingUpload;

// The uploads in the store folder and those on their way into it, held
// together to the quota: an upload whose body would not fit beside what is
// stored is refused at once, one is refused as soon as the bytes written
// for all arriving uploads would take the store past the quota, and one is
// stored only when its files fit. Only bytes actually received count for
// the arriving ones, so that clients that announce large bodies and send
// nothing cannot use the quota up.
class UploadStore {
public:
    // Counts the uploads the folder holds from earlier runs.
    UploadStore(std::string folder, uint64_t quotaBytes);

    // Begins receiving an upload whose body has the given length. Returns null
    // with the status to refuse it with when it cannot be taken.
    std::unique_ptr<IncomingUpload> begin(const std::string& boundary, uint64_t length,
                                          int& refusal);

    // Stores a complete upload as the page's next folder and returns that
    // folder's name; empty, with the status to refuse it with, when it fails.
    std::string store(IncomingUpload& upload, const char* page, int& refusal);

private:
    bool isPastQuota() const { return _stored + _arriving > _quota; }

    friend class IncomingUpload;

    std::string _folder;
    uint64_t _quota;
    uint64_t _stored = 0;
    uint64_t _arriving = 0;
    unsigned _counter = 0;
    unsigned _incomingCounter = 0;
};

// An upload while its body arrives: its parts are written into a hidden
// folder of the store, which is renamed when the upload is stored, so an
// upload's folder appears complete or not at all. One that is dropped
// (malformed, over the quota, cut off, timed out) takes its folder with it.
class IncomingUpload {
public:
    IncomingUpload(UploadStore& store, std::string folder, const std::string& boundary)
        : _store(store), _folder(std::move(folder)), _body(_folder, boundary) {}
    ~IncomingUpload() {
        _store._arriving -= _body.bytesWritten();
        if (!_bStored) {
            std::error_code ignored;
            std::filesystem::remove_all(_folder, ignored);
        }
    }
    IncomingUpload(const IncomingUpload&) = delete;
    IncomingUpload& operator=(const IncomingUpload&) = delete;

    // Takes the body's next bytes: 0, or the status to refuse the upload with.
    int write(const char* bytes, size_t size) {
        const uint64_t before = _body.bytesWritten();
        int refusal = _body.write(bytes, size);
        _store._arriving += _body.bytesWritten() - before;
        return refusal == 0 && _store.isPastQuota() ? 507 : refusal;
    }

    size_t parts() const { return _body.parts().size(); }

private:
    friend class UploadStore;

    UploadStore& _store;
    std::string _folder;
    MultipartWriter _body;
    bool _bStored = false;
};

bool isUploadFolder(const std::string& name) {
    return std::any_of(std::begin(UPLOAD_PAGES), std::end(UPLOAD_PAGES),
                       [&name](const UploadPage& page) {
                           return name.rfind(std::string(page.folder) + "-", 0) == 0;
                       });
}

// An upload's hidden folder left by a server that was stopped while it
// arrived: its name carries the process id of a server that no longer runs.
bool isStaleIncomingFolder(const std::string& name) {
    const std::string prefix = ".incoming-";
    if (name.rfind(prefix, 0) != 0) return false;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (pid <= 0 || *end != '-') return false;
    return kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

UploadStore::UploadStore(std::string folder, uint64_t quotaBytes)
    : _folder(std::move(folder)), _quota(quotaBytes) {
    std::error_code error;
    for (const auto& upload : std::filesystem::directory_iterator(_folder, error)) {
        const std::string name = upload.path().filename().string();
        if (isStaleIncomingFolder(name)) {
            std::error_code ignored;
            std::filesystem::remove_all(upload.path(), ignored);
            printf("Removed the unfinished upload %s of an earlier run\n", name.c_str());
            continue;
        }
        if (!upload.is_directory(error) || !isUploadFolder(name)) {
            continue;
        }
        for (const auto& file : std::filesystem::directory_iterator(upload.path(), error)) {
            if (file.is_regular_file(error)) _stored += file.file_size(error);
        }
    }
}

std::unique_ptr<IncomingUpload> UploadStore::begin(const std::string& boundary, uint64_t length,
                                                   int& refusal) {
    if (_stored + length > _quota) {
        refusal = 507;
        return nullptr;
    }
    std::string incoming = _folder + "/.incoming-" + std::to_string(getpid()) + "-" +
                           std::to_string(++_incomingCounter);
    if (mkdir(incoming.c_str(), 0755) != 0) {
        refusal = 500;
        return nullptr;
    }
    return std::make_unique<IncomingUpload>(*this, std::move(incoming), boundary);
}

std::string UploadStore::store(IncomingUpload& upload, const char* page, int& refusal) {
    refusal = upload._body.finish();
    if (refusal != 0) return std::string();
    const std::string list = partsList(upload._body.parts());
    const uint64_t size = upload._body.bytesWritten() + list.size();
    if (_stored + size > _quota) {
        refusal = 507;
        return std::string();
    }
    if (!writeFile(upload._folder + "/" + PARTS_LIST, list)) {
        refusal = 500;
        return std::string();
    }
    std::string name;
    struct stat existing;
    do {
        name = std::string(page) + "-" + std::to_string(++_counter);
    } while (stat((_folder + "/" + name).c_str(), &existing) == 0);
    if (rename(upload._folder.c_str(), (_folder + "/" + name).c_str()) != 0) {
        refusal = 500;
        return std::string();
    }
    upload._bStored = true;
    _stored += size;
    return name;
}

// --- pages ---------------------------------------------------------------------------

Reply refuse(int code) {
    struct Reason {
        int code;
        const char* text;
    };
    static const Reason REASONS[] = {
        {400, "Bad Request"},           {404, "Not Found"},
        {405, "Method Not Allowed"},    {411, "Length Required"},
        {413, "Payload Too Large"},     {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"}, {501, "Not Implemented"},
        {507, "Insufficient Storage"},
    };
    Reply reply;
    reply.code = code;
    reply.reason = "Error";
    for (const Reason& reason : REASONS) {
        if (reason.code == code) reply.reason = reason.text;
    }
    reply.body = std::to_string(code) + " " + reply.reason + "\n";
    return reply;
}

// upload is the body as it was received, or null when none could be taken
// (not a multipart body).
Reply acceptUpload(const Request& request, const UploadPage& page, UploadStore& store,
                   IncomingUpload* upload) {
    if (request.method != "POST") return refuse(405);
    if (!upload) return refuse(400);
    int refusal = 0;
    std::string folder = store.store(*upload, page.folder, refusal);
    if (folder.empty()) return refuse(refusal);
    Reply reply;
    reply.body = "Stored as " + folder + ", " + std::to_string(upload->parts()) + " parts.\n";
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
        reply = refuse(404);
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

Reply answer(const Options& options, const Request& request, UploadStore& store,
             IncomingUpload* upload) {
    if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
        return refuse(501);
    }
    if (const UploadPage* page = uploadPageAt(request.path)) {
        return acceptUpload(request, *page, store, upload);
    }
    if (request.path == NETTEST_PATH) return netTest(options);
    for (const LinkPage& page : LINK_PAGES) {
        if (request.path == page.path) return linkPage(page);
    }
    return refuse(404);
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

void logLine(const Request& request, uint64_t bodyBytes, const Reply& reply) {
    char when[32];
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    printf("%s %s %s -> %d %s (%llu bytes in)%s%s\n", when,
           request.method.empty() ? "-" : printable(request.method).c_str(),
           printable(request.target).c_str(), reply.code, reply.reason.c_str(),
           static_cast<unsigned long long>(bodyBytes), reply.note.empty() ? "" : ", ",
           reply.note.c_str());
    fflush(stdout);
}

// One client's connection, from its first byte to the end of its reply.
struct Connection {
    enum class Stage { HEAD, BODY, REPLY, LINGER, CLOSED };

    explicit Connection(int socket) : fd(socket) {}
    ~Connection() { close(fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int fd;
    Stage stage = Stage::HEAD;
    // When the stage fails; every byte of a body or reply moves it on.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(HEAD_TIMEOUT_MS);
    Clock::time_point lastHeard = Clock::now();
    std::string head;  // the request head while it arrives
    Request request;
    uint64_t bodyReceived = 0;
    // The status the body is read for, when the request is to be refused
    // once its body is in.
    int refusal = 0;
    std::unique_ptr<IncomingUpload> upload;
    std::string reply;
    size_t sent = 0;
};

// Serves every connection from one thread: each waits only for its own
// client, so no client can hold another one's request up.
class Server {
public:
    Server(const Options& options, int listener)
        : _options(options), _listener(listener), _store(options.store, options.quotaBytes) {}

    void run() {
        for (;;) {
            waitForEvents();
            const Clock::time_point now = Clock::now();
            for (size_t i = 0; i < _connections.size(); ++i) {
                Connection& connection = *_connections[i];
                if (_events[i + 1].revents != 0) onEvent(connection);
                if (connection.stage != Connection::Stage::CLOSED && now >= connection.deadline) {
                    onTimeout(connection);
                }
            }
            _connections.erase(std::remove_if(_connections.begin(), _connections.end(),
                                              [](const std::unique_ptr<Connection>& connection) {
                                                  return connection->stage ==
                                                         Connection::Stage::CLOSED;
                                              }),
                               _connections.end());
            if (_events[0].revents != 0) acceptWaiting();
        }
    }

private:
    void waitForEvents() {
        _events.clear();
        _events.push_back(pollfd{_listener, POLLIN, 0});
        Clock::time_point next = Clock::now() + std::chrono::seconds(1);
        for (const std::unique_ptr<Connection>& connection : _connections) {
            short wanted = connection->stage == Connection::Stage::REPLY ? POLLOUT : POLLIN;
            _events.push_back(pollfd{connection->fd, wanted, 0});
            next = std::min(next, connection->deadline);
        }
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
        // Rounded up, so that a wait never ends just before a deadline.
        int waitMs = static_cast<int>(std::max<long long>(wait.count() + 1, 0));
        if (poll(_events.data(), _events.size(), waitMs) < 0) {
            for (pollfd& event : _events) event.revents = 0;
        }
    }

    void acceptWaiting() {
        for (;;) {
            int fd = accept4(_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            if (_connections.size() >= MAX_CONNECTIONS) dropLongestWaiting();
            _connections.push_back(std::make_unique<Connection>(fd));
        }
    }

    // Makes room for a new connection by dropping the one that has waited
    // longest for its client: the one that sent its last byte the longest ago,
    // whether it is still to finish its request or to read its reply.
    void dropLongestWaiting() {
        auto longest = std::min_element(
            _connections.begin(), _connections.end(),
            [](const std::unique_ptr<Connection>& a, const std::unique_ptr<Connection>& b) {
                return a->lastHeard < b->lastHeard;
            });
        if ((*longest)->stage == Connection::Stage::BODY) {
            Reply dropped = refuse(400);
            dropped.note = "dropped for a new connection";
            logLine((*longest)->request, (*longest)->bodyReceived, dropped);
        }
        _connections.erase(longest);
    }

    void onEvent(Connection& connection) {
        switch (connection.stage) {
            case Connection::Stage::HEAD:
                receiveHead(connection);
                break;
            case Connection::Stage::BODY:
                receiveBody(connection);
                break;
            case Connection::Stage::REPLY:
                sendReply(connection);
                break;
            case Connection::Stage::LINGER:
                if (receive(connection, READ_CHUNK) == 0) {
                    connection.stage = Connection::Stage::CLOSED;
                }
                break;
            case Connection::Stage::CLOSED:
                break;
        }
    }

    void onTimeout(Connection& connection) {
        if (connection.stage == Connection::Stage::BODY ||
            (connection.stage == Connection::Stage::HEAD && !connection.head.empty())) {
            respond(connection, refuse(400));
        } else {
            connection.stage = Connection::Stage::CLOSED;
        }
    }

    // Reads at most limit bytes into _chunk: their count, 0 when the client
    // closed or failed, -1 when nothing is waiting.
    ssize_t receive(Connection& connection, size_t limit) {
        ssize_t got = recv(connection.fd, _chunk, std::min(limit, sizeof _chunk), 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return -1;
        if (got > 0) connection.lastHeard = Clock::now();
        return std::max<ssize_t>(got, 0);
    }

    void receiveHead(Connection& connection) {
        ssize_t got = receive(connection, MAX_HEAD + 4 - connection.head.size());
        if (got < 0) return;
        if (got == 0) {
            if (connection.head.empty()) {
                connection.stage = Connection::Stage::CLOSED;
            } else {
                respond(connection, refuse(400));
            }
            return;
        }
        connection.head.append(_chunk, static_cast<size_t>(got));
        size_t headEnd = connection.head.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            startRequest(connection, headEnd);
        } else if (connection.head.size() >= MAX_HEAD + 4) {
            respond(connection, refuse(431));
        }
    }

    void startRequest(Connection& connection, size_t headEnd) {
        Request& request = connection.request;
        int refusal = parseHead(connection.head.substr(0, headEnd), request);
        if (refusal != 0) {
            respond(connection, refuse(refusal));
            return;
        }
        if (request.method != "POST") {
            respond(connection, answer(_options, request, _store, nullptr));
            return;
        }
        const std::string boundary = boundaryOf(request.contentType);
        if (uploadPageAt(request.path) && !boundary.empty()) {
            connection.upload = _store.begin(boundary, request.bodyLength, connection.refusal);
        }
        std::string early = connection.head.substr(headEnd + 4);
        std::string().swap(connection.head);
        connection.stage = Connection::Stage::BODY;
        connection.deadline = Clock::now() + std::chrono::milliseconds(CLIENT_TIMEOUT_MS);
        takeBody(connection, early.data(),
                 static_cast<size_t>(std::min<uint64_t>(early.size(), request.bodyLength)));
    }

    void receiveBody(Connection& connection) {
        ssize_t got = receive(connection, connection.request.bodyLength - connection.bodyReceived);
        if (got < 0) return;
        if (got == 0) {
            respond(connection, refuse(400));
            return;
        }
        connection.deadline = Clock::now() + std::chrono::milliseconds(CLIENT_TIMEOUT_MS);
        takeBody(connection, _chunk, static_cast<size_t>(got));
    }

    // A refused body is read to its end all the same, so that the client,
    // which sends its whole request before it reads, gets to read the reply.
    void takeBody(Connection& connection, const char* bytes, size_t size) {
        connection.bodyReceived += size;
        if (connection.upload && connection.refusal == 0) {
            connection.refusal = connection.upload->write(bytes, size);
            if (connection.refusal != 0) connection.upload.reset();
        }
        if (connection.bodyReceived < connection.request.bodyLength) return;
        respond(connection, connection.refusal != 0 ? refuse(connection.refusal)
                                                    : answer(_options, connection.request, _store,
                                                             connection.upload.get()));
    }

    void respond(Connection& connection, const Reply& reply) {
        logLine(connection.request, connection.bodyReceived, reply);
        connection.upload.reset();
        std::string().swap(connection.head);
        if (reply.bRaw) {
            connection.reply = reply.body;
        } else {
            connection.reply = "HTTP/1.0 " + std::to_string(reply.code) + " " + reply.reason +
                               "\r\nContent-Type: " + reply.type +
                               "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                               "\r\n\r\n";
            if (connection.request.method != "HEAD") connection.reply += reply.body;
        }
        connection.stage = Connection::Stage::REPLY;
        connection.deadline = Clock::now() + std::chrono::milliseconds(CLIENT_TIMEOUT_MS);
        sendReply(connection);
    }

    // Ends the reply and lets the client read it before the connection goes: a
    // close with unread input would reset the connection under the reply.
    void sendReply(Connection& connection) {
        while (connection.sent < connection.reply.size()) {
            ssize_t sent = send(connection.fd, connection.reply.data() + connection.sent,
                                connection.reply.size() - connection.sent, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (sent <= 0) {
                connection.stage = Connection::Stage::CLOSED;
                return;
            }
            connection.sent += static_cast<size_t>(sent);
            connection.deadline = Clock::now() + std::chrono::milliseconds(CLIENT_TIMEOUT_MS);
        }
        std::string().swap(connection.reply);
        shutdown(connection.fd, SHUT_WR);
        connection.stage = Connection::Stage::LINGER;
        connection.deadline = Clock::now() + std::chrono::milliseconds(LINGER_MS);
    }

    const Options& _options;
    int _listener;
    UploadStore _store;
    std::vector<std::unique_ptr<Connection>> _connections;
    std::vector<pollfd> _events;  // the listener's, then one for each connection
    char _chunk[READ_CHUNK];
};

int listenOn(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, SOMAXCONN) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        printf(USAGE, argv[0]);
        return 0;
    }
    Options options;
    if (!parseOptions(argc, argv, options)) {
        fprintf(stderr, USAGE, argv[0]);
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
    Server server(options, listener);
    server.run();
}

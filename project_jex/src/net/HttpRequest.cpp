#include "net/HttpRequest.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <netdb.h>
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
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr size_t MAX_URL_LENGTH = 8192;
constexpr size_t PIECE_SIZE = 8192;
// Leaves one byte of the reason field for the terminating zero that parseStatusLine copies along.
constexpr size_t MAX_REASON = sizeof(HttpResponse::reason) - 1;
const char* const USER_AGENT = "User-Agent: hget/1.2\r\n";
// Holds the blank line that closes the head, so buildHead must append it last.
const char* const HEAD_TAIL = "Pragma: no-cache\r\nAccept: */*\r\n\r\n";

using Clock = std::chrono::steady_clock;

std::string systemErrorText(int number) {
    char buffer[256];
    // The GNU form: thread-safe, returns the text (not always in buffer).
    return strerror_r(number, buffer, sizeof buffer);
}

void setError(HttpResponse& response, int number, std::string text) {
    response.errorNumber = number;
    response.errorText = std::move(text);
}

void setSystemError(HttpResponse& response, int number) {
    setError(response, number, systemErrorText(number));
}

// Text from a server never carries control bytes into the program.
std::string cleanText(const char* from, const char* to, size_t limit) {
    // The limit counts the bytes kept, not the bytes read: with a limit of 3, "a", a tab and "bcd"
    // give "abc".
    std::string out;
    for (const char* p = from; p < to && out.size() < limit; ++p) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // be dropped as control bytes.
        if (static_cast<unsigned char>(*p) >= 32) out += *p;
    }
    return out;
}

bool hasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

bool startsWithNoCase(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

// --- file:// addresses -------------------------------------------------------

std::string htmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // A file name may contain a newline; replacing control bytes keeps each entry on
                // its own line of the page.
                out += static_cast<unsigned char>(c) < 32 ? '?' : c;
        }
    }
    return out;
}

// Link targets keep only bytes that mean nothing inside a quoted attribute
// or an address; everything else is percent-encoded.
std::string hrefEscape(const std::string& text) {
    static const char* const HEX = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (isalnum(u) || strchr("-._~/", c) != nullptr) {
            out += c;
        } else {
            out += '%';
            // High four bits first: a space, 0x20, becomes "%20". The index needs the unsigned
            // value, since a negative char would reach outside the table.
            out += HEX[u >> 4];
            out += HEX[u & 15];
        }
    }
    return out;
}

// The result keeps its trailing slash: "/a/b" and "/a/b/" both give "/a/", and "/a" gives "/". The
// root is its own parent, and a path without any slash gives the empty string.
std::string parentPath(std::string path) {
    if (path == "/") return path;
    if (!path.empty() && path.back() == '/') path.pop_back();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string modeText(mode_t mode) {
    char text[11];
    text[0] = S_ISDIR(mode)    ? 'd'
              : S_ISLNK(mode)  ? 'l'
              : S_ISFIFO(mode) ? 'p'
              : S_ISSOCK(mode) ? 's'
              : S_ISCHR(mode)  ? 'c'
              : S_ISBLK(mode)  ? 'b'
                               : '-';
    const char* rwx = "rwxrwxrwx";
    // The mask starts at the owner's read bit and moves down one bit per column, so mode 0644
    // reads "rw-r--r--".
    for (int i = 0; i < 9; ++i) text[1 + i] = (mode & (0400 >> i)) ? rwx[i] : '-';
    // The special bits share the execute columns, so the letter's case tells whether execute is
    // set as well: 04755 gives "rwsr-xr-x", while 04644 gives "rwSr--r--".
    if (mode & S_ISUID) text[3] = (mode & S_IXUSR) ? 's' : 'S';
    if (mode & S_ISGID) text[6] = (mode & S_IXGRP) ? 's' : 'S';
    if (mode & S_ISVTX) text[9] = (mode & S_IXOTH) ? 't' : 'T';
    text[10] = 0;
    return text;
}

// Falls back to the number when the group has no entry or the lookup fails, for instance because
// the entry does not fit the buffer. The name found points into that local buffer, so it is
// returned as a string copy.
std::string groupName(gid_t gid) {
    struct group entry;
    struct group* found = nullptr;
    std::vector<char> buffer(4096);
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        return found->gr_name;
    }
    return std::to_string(gid);
}

// As a long listing shows it: the time for the last six months, else the year.
std::string dateText(time_t when) {
    struct tm local;
    localtime_r(&when, &local);
    const time_t halfYear = 182 * 24 * 3600;
    time_t now = time(nullptr);
    // A time in the future is not recent, so it is shown with its year.
    bool recent = when <= now && now - when < halfYear;
    char text[32];
    // The second form has two spaces before the year so that both are equally wide: five
    // characters for "12:34", and five for a space and "2020".
    strftime(text, sizeof text, recent ? "%b %e %H:%M" : "%b %e  %Y", &local);
    return text;
}

// One line of the listing: the long-listing columns, then the name as a link
// to itself, with an executable's "*" and a link's target outside the link.
std::string listingLine(const std::string& folder, const std::string& name) {
    std::string full = folder + "/" + name;
    struct stat info;
    // lstat describes a symbolic link itself instead of its target, which the link branch below
    // depends on. An entry that can't be examined, perhaps because it has vanished since the
    // folder was read, is still listed by its bare name.
    if (lstat(full.c_str(), &info) != 0) return htmlEscape(name) + "\n";
    char columns[128];
    snprintf(columns, sizeof columns, "%s %3lu %-8s %8lld %s ", modeText(info.st_mode).c_str(),
             static_cast<unsigned long>(info.st_nlink), groupName(info.st_gid).c_str(),
             static_cast<long long>(info.st_size), dateText(info.st_mtime).c_str());
    std::string shown = name;
    std::string after;
    if (S_ISDIR(info.st_mode)) {
        shown += '/';
    } else if (S_ISFIFO(info.st_mode)) {
        shown += '|';
    } else if (S_ISSOCK(info.st_mode)) {
        shown += '=';
    } else if (S_ISLNK(info.st_mode)) {
        std::vector<char> target(PATH_MAX + 1);
        // readlink writes no terminating zero, so the string is built from the returned count; a
        // failure gives an empty target.
        ssize_t n = readlink(full.c_str(), target.data(), PATH_MAX);
        after = " -> " + htmlEscape(std::string(target.data(), n > 0 ? n : 0));
    } else if (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) {
        after = "*";
    }
    return htmlEscape(columns) + "<A HREF=\"" + hrefEscape(shown) + "\">" + htmlEscape(shown) +
           "</A>" + after + "\n";
}

HttpResponse listDirectory(const std::string& path) {
    HttpResponse response;
    DIR* dir = opendir(path.c_str());
    if (!dir) {
        setSystemError(response, errno);
        return response;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(dir)) {
        // Skips hidden names and with them "." and "..", which is why the page adds its own link
        // to the parent folder.
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    closedir(dir);
    // readdir promises no order. This one compares bytes, so "Z" comes before "a".
    std::sort(names.begin(), names.end());

    std::string shownPath = htmlEscape(path);
    std::string& page = response.data;
    page = "<HTML><HEAD><TITLE>Index of " + shownPath +
           "</TITLE></HEAD>\n<BODY BGCOLOR=\"#99cc99\"><H4>Index of " + shownPath +
           "</H4>\n<PRE>\n";
    page += "<A HREF=\"file://" + hrefEscape(parentPath(path)) + "\">Parent Directory</A><P>\n";
    for (const std::string& name : names) page += listingLine(path, name);
    page += "</PRE>\n</BODY></HTML>\n";
    // The length field is 32 bits wide; a larger page would report INT32_MAX while data keeps
    // every byte.
    response.length = static_cast<int32_t>(std::min<size_t>(page.size(), INT32_MAX));
    return response;
}

HttpResponse readWholeFile(const std::string& path) {
    HttpResponse response;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        setSystemError(response, errno);
        return response;
    }
    char piece[PIECE_SIZE];
    size_t n;
    while ((n = fread(piece, 1, sizeof piece, file)) > 0) response.data.append(piece, n);
    // fread returns 0 both at the end of the file and on an error, so only this check tells them
    // apart. Pieces already read are dropped, so a failed read never passes for a short file.
    if (ferror(file)) {
        setSystemError(response, EIO);
        response.data.clear();
    }
    fclose(file);
    response.length = static_cast<int32_t>(std::min<size_t>(response.data.size(), INT32_MAX));
    return response;
}

// --- the network exchange ----------------------------------------------------

struct Route {
    std::string host;
    int port = 0;
    std::string target;
};

// Returns false (with nothing recorded) for a scheme that needs a proxy.
bool chooseRoute(const std::string& url, int32_t flags, Route& route) {
    std::string scheme;
    // With the flag set the environment is not consulted at all, and an empty variable counts as
    // no proxy.
    const char* proxy = (flags & HTTP_IGNORE_PROXY) ? nullptr : getenv("http_proxy");
    if (proxy && *proxy) {
        // Through a proxy the connection goes to the proxy, and the request line carries the whole
        // address for it to resolve. A proxy of "p:3128" gives host "p" and port 3128. The scheme
        // of the requested address isn't checked on this path.
        http_parse_url(proxy, scheme, route.host, route.port);
        route.target = url;
        return true;
    }
    route.target = http_parse_url(url, scheme, route.host, route.port);
    // An address without a scheme passes too, because http_parse_url reports "http" for it.
    return strcasecmp(scheme.c_str(), "http") == 0;
}

// Builds everything up to and including the blank line; a POST body is sent separately by
// exchange. request may be null except for a POST, where its length is read without a check, so
// http_request rejects that case beforehand. A method that is neither HEAD nor POST is sent as
// GET.
std::string buildHead(int32_t method, int32_t flags, const Route& route,
                      const HttpRequest* request) {
    std::string extra =
        request && !request->extraHeader.empty() ? request->extraHeader + "\r\n" : std::string();
    const char* verb = method == HTTP_HEAD ? "HEAD" : method == HTTP_POST ? "POST" : "GET";
    // Under HTTP/1.0 the server normally closes the connection after its reply, which is the end
    // mark that receiveAll waits for.
    std::string head =
        std::string(verb) + " " + route.target + " HTTP/1.0\r\nHost: " + route.host + "\r\n";
    if (method == HTTP_POST) {
        head += "Content-Length: " + std::to_string(request->length) + "\r\n";
        if (!(flags & HTTP_NO_FORM_TYPE)) {
            head += "Content-Type: application/x-www-form-urlencoded\r\n";
        }
        head += extra + USER_AGENT;
    } else {
        head += USER_AGENT + extra;
    }
    return head + HEAD_TAIL;
}

bool resolve(const std::string& host, in_addr& address) {
    addrinfo hints{};
    // Only IPv4 results are requested, which is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        return inet_aton(host.c_str(), &address) != 0;
    }
    // The address is copied out before the list that holds it is freed; later entries are ignored.
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// Waits for the socket; 0 when ready, else the error number (ETIMEDOUT for the time-out).
int waitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    for (;;) {
        int ready = poll(&entry, 1, std::max(timeoutMs, 0));
        // poll also reports a hang-up or a socket error as ready. The caller finds the actual
        // error from its next call on the socket.
        if (ready > 0) return 0;
        if (ready == 0) return ETIMEDOUT;
        if (errno != EINTR) return errno;
    }
}

int connectWithTimeout(int fd, const sockaddr_in& address, int timeoutMs) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
    // On a non-blocking socket EINPROGRESS is the normal answer: the connection is still being
    // made.
    if (errno != EINPROGRESS) return errno;
    int result = waitFor(fd, POLLOUT, timeoutMs);
    if (result != 0) return result;
    int error = 0;
    socklen_t size = sizeof error;
    // Becoming writable only means that the attempt has finished. SO_ERROR holds its outcome: 0
    // for a connection, or the error number, such as ECONNREFUSED.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

// Repeats partial sends until every byte is out.
int sendAll(int fd, const char* bytes, size_t length, int timeoutMs) {
    while (length > 0) {
        // Without MSG_NOSIGNAL, sending to a connection the server has closed would raise SIGPIPE,
        // which by default ends the process; this way it comes back as EPIPE.
        ssize_t sent = send(fd, bytes, length, MSG_NOSIGNAL);
        if (sent > 0) {
            bytes += sent;
            length -= static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        // Reached when the socket's send buffer is full. The time-out covers each such wait, not
        // the whole transfer, so a long body may take longer as long as it keeps moving.
        int result = waitFor(fd, POLLOUT, timeoutMs);
        if (result != 0) return result;
    }
    return 0;
}

int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // A deadline already passed gives 0, which makes poll look once without waiting instead of
    // blocking forever on a negative value.
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

// Reads until the server closes the connection; stops at the reply cap.
int receiveAll(int fd, std::string& reply, int timeoutMs, bool& tooLong) {
    // One deadline covers the whole reply, so a server that sends a few bytes at a time can't
    // prolong it. With 5000 ms allowed and 4000 already spent, the next wait gets at most 1000.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char piece[PIECE_SIZE];
    for (;;) {
        int result = waitFor(fd, POLLIN, remainingMs(deadline));
        if (result != 0) return result;
        ssize_t got = recv(fd, piece, sizeof piece, 0);
        if (got == 0) return 0;
        if (got < 0) {
            // poll may report data that recv then doesn't find; going round again is harmless
            // because the deadline still counts down.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return errno;
        }
        size_t room = HTTP_MAX_REPLY - reply.size();
        reply.append(piece, std::min(room, static_cast<size_t>(got)));
        // With 100 bytes of room and 300 received, 100 are kept and the reply is marked too long.
        // A reply that fills the cap exactly isn't marked: the loop goes on and sees the close.
        if (static_cast<size_t>(got) > room) {
            tooLong = true;
            return 0;
        }
    }
}

// Sends the request and collects the raw reply; false with the error set on failure.
bool exchange(const Route& route, const std::string& head, HttpRequest* request, int32_t method,
              HttpResponse& response, std::string& reply) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(route.port));
    if (!resolve(route.host, address.sin_addr)) {
        setError(response, EHOSTUNREACH,
                 "Unknown host " +
                     cleanText(route.host.data(), route.host.data() + route.host.size(), 64));
        return false;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        setSystemError(response, errno);
        return false;
    }
    if (request) request->socket = fd;
    // The same allowance is handed to connecting, to each send and to receiving in turn, so a
    // whole exchange can last longer than this value.
    int timeoutMs = request ? request->timeoutMs : HTTP_DEFAULT_TIMEOUT_MS;
    bool tooLong = false;
    int result = connectWithTimeout(fd, address, timeoutMs);
    if (result == 0) result = sendAll(fd, head.data(), head.size(), timeoutMs);
    if (result == 0 && method == HTTP_POST) {
        // The body goes out straight from the caller's buffer by its length, so it may contain
        // zero bytes.
        result = sendAll(fd, request->data, static_cast<size_t>(request->length), timeoutMs);
    }
    if (result == 0) result = receiveAll(fd, reply, timeoutMs, tooLong);
    // Success and failure both pass through here once the socket exists, so later steps must
    // record their result instead of returning early.
    close(fd);
    if (result != 0) {
        setSystemError(response, result);
        return false;
    }
    // An overlong reply still returns true: the error is set, but the caller goes on to parse the
    // part that was kept.
    if (tooLong) {
        setError(response, EMSGSIZE,
                 "Reply longer than " + std::to_string(HTTP_MAX_REPLY) + " bytes");
    }
    return true;
}

// The status line: three characters after its first space, then the reason
// phrase after the code and one more character, to the end of the line.
void parseStatusLine(const char* bytes, size_t headLength, HttpResponse& response) {
    // "HTTP/1.0 404 Not Found" gives status "404" and reason "Not Found"; cleanText drops the
    // carriage return at the end. A line without a space leaves both fields as they were.
    const char* end = bytes + headLength;
    const char* lineEnd = std::find(bytes, end, '\n');
    const char* space = std::find(bytes, lineEnd, ' ');
    if (space == lineEnd) return;
    const char* code = space + 1;
    // Stops at the end of the line when fewer than three characters follow the space.
    const char* codeEnd = code + std::min<ptrdiff_t>(3, lineEnd - code);
    std::string status = cleanText(code, codeEnd, 3);
    memcpy(response.status, status.c_str(), status.size() + 1);
    // More than one character must remain: after "200" and a bare carriage return only one is
    // left, so the reason stays untouched.
    if (lineEnd - codeEnd > 1) {
        std::string reason = cleanText(codeEnd + 1, lineEnd, MAX_REASON);
        memcpy(response.reason, reason.c_str(), reason.size() + 1);
    }
}

}  // namespace

// Splits an address into scheme, host and port and returns the path: "h:8080/x" gives "http", "h",
// 8080 and "/x". Without a slash the path is "/", without a colon the port is 80. A bad port is
// reported as 0, which http_request refuses before connecting.
std::string http_parse_url(const std::string& url, std::string& scheme, std::string& host,
                           int& port) {
    size_t hostStart = 0;
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) {
        scheme = "http";
    } else {
        scheme = url.substr(0, schemeEnd);
        hostStart = schemeEnd + 3;
    }
    size_t slash = url.find('/', hostStart);
    host =
        url.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    port = 80;
    size_t colon = host.find(':');
    if (colon != std::string::npos) {
        std::string digits = host.substr(colon + 1);
        host.erase(colon);
        char* end = nullptr;
        long value = strtol(digits.c_str(), &end, 10);
        // strtol would accept leading spaces and a sign, so the first character must be a digit,
        // and nothing may follow the number. A number too large for long comes back as its maximum
        // and fails the range check below.
        bool valid = !digits.empty() && *end == 0 && isdigit(static_cast<unsigned char>(digits[0]));
        port = valid && value >= 1 && value <= 65535 ? static_cast<int>(value) : 0;
    }
    return slash == std::string::npos ? std::string("/") : url.substr(slash);
}

// Finds the first blank line and returns the position after it, or null if there is none. Both
// line endings work: in "\r\n\r\n" the match starts at the first "\n". With an empty body the
// result points just past the last byte, so it must be compared, not read.
const char* http_find_body(const char* bytes, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        if (bytes[i] != '\n') continue;
        if (i + 1 < length && bytes[i + 1] == '\n') return bytes + i + 2;
        if (i + 2 < length && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') return bytes + i + 3;
    }
    return nullptr;
}

// Matches name as a prefix of a line, ignoring case, and copies what follows it. The name should
// therefore include its colon, as otherwise the value would begin with one. A length of 0 means
// that header ends with a zero byte and is measured here.
char* http_get_header(const char* header, size_t length, const char* name, char* dest,
                      size_t destSize) {
    if (destSize == 0) return nullptr;
    size_t size = length ? length : strlen(header);
    size_t nameLength = strlen(name);
    const char* end = header + size;
    for (const char* line = header; line < end;) {
        const char* lineEnd = std::find(line, end, '\n');
        if (static_cast<size_t>(lineEnd - line) >= nameLength &&
            strncasecmp(line, name, nameLength) == 0) {
            const char* value = line + nameLength;
            while (value < lineEnd && (*value == ' ' || *value == '\t')) ++value;
            const char* cr = std::find(value, lineEnd, '\r');
            size_t valueLength = static_cast<size_t>(cr - value);
            // A line without a carriage return, or with a value too long for dest, is passed over
            // and the search continues, so the value is never cut short.
            if (cr != lineEnd && valueLength < destSize - 1) {
                memcpy(dest, value, valueLength);
                dest[valueLength] = 0;
                return dest;
            }
        }
        line = lineEnd + 1;
    }
    return nullptr;
}

HttpResponse http_parse_response(const char* bytes, size_t length, int32_t method, int32_t flags) {
    HttpResponse response;
    length = std::min<size_t>(length, HTTP_MAX_REPLY);
    const char* body = http_find_body(bytes, static_cast<int32_t>(length));
    // Without a blank line the whole reply counts as head: the status isn't parsed, and the data
    // is empty unless the method is HEAD.
    size_t headLength = body ? static_cast<size_t>(body - bytes) : length;
    if (body) parseStatusLine(bytes, headLength, response);
    if (method == HTTP_HEAD) {
        // A HEAD reply has no body to deliver, so the head itself becomes the data, whatever the
        // flags say.
        response.data.assign(bytes, headLength);
    } else {
        if (flags & HTTP_RETURN_HEADER) response.header.assign(bytes, headLength);
        response.data.assign(bytes + headLength, length - headLength);
    }
    response.length = static_cast<int32_t>(response.data.size());
    return response;
}

HttpResponse http_fetch_file_url(const char* url) {
    // Skips the prefix without checking it, so the caller must have made sure that the address
    // starts with it, as http_request does.
    std::string path = url + strlen("file://");
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        HttpResponse response;
        setSystemError(response, errno);
        return response;
    }
    if (S_ISREG(info.st_mode)) return readWholeFile(path);
    if (S_ISDIR(info.st_mode)) return listDirectory(path);
    // Devices, pipes and sockets give an empty response with no error and are not opened; opening
    // a pipe could block until a writer appears.
    return HttpResponse();
}

HttpResponse http_request(const char* url, HttpRequest* request, int32_t method, int32_t flags) {
    // Comes before the address is cut to its maximum length, so a file path is used whole. With
    // any other method a file address goes on to chooseRoute.
    if (method == HTTP_GET && startsWithNoCase(url, "file://")) return http_fetch_file_url(url);
    HttpResponse response;
    std::string cutUrl(url, strnlen(url, MAX_URL_LENGTH));
    // A length of 0 is allowed as long as data isn't null. This check is what lets buildHead and
    // exchange use request freely for a POST.
    if (method == HTTP_POST && (!request || !request->data || request->length < 0)) {
        setError(response, EINVAL, "ERROR, invalid URL for POST request");
        return response;
    }
    Route route;
    // Without a proxy, a scheme other than http ends here with an empty response and no error set.
    if (!chooseRoute(cutUrl, flags, route)) return response;
    // A line break in the address or the extra header would start a header
    // line of its own.
    if (hasLineBreak(route.target) || hasLineBreak(route.host) ||
        (request && hasLineBreak(request->extraHeader))) {
        setError(response, EINVAL, "Line break in request");
        return response;
    }
    if (route.port == 0) {
        setError(response, EINVAL, "Invalid port");
        return response;
    }
    std::string head = buildHead(method, flags, route, request);
    std::string reply;
    if (!exchange(route, head, request, method, response, reply)) return response;
    HttpResponse parsed = http_parse_response(reply.data(), reply.size(), method, flags);
    // Parsing starts from a fresh response, so an error recorded during a completed exchange,
    // namely the overlong reply, has to be carried over.
    parsed.errorNumber = response.errorNumber;
    parsed.errorText = std::move(response.errorText);
    return parsed;
}

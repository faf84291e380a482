#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One blocking HTTP/1.0 exchange over a fresh TCP connection, directly or
// through the proxy named by "http_proxy", with the whole reply held in
// memory. A GET on a "file://" address reads the local file system instead.
// Calls keep no state of their own, so several threads may run them at once.

// Method codes; any other code sends a GET.
enum : int32_t { HTTP_GET = 2, HTTP_HEAD = 3, HTTP_POST = 4 };

// Flag bits.
enum : int32_t {
    HTTP_RETURN_HEADER = 1,  // copy the reply's header into HttpResponse::header
    HTTP_NO_FORM_TYPE = 2,   // a POST carries no form-urlencoded content type of its own
    HTTP_IGNORE_PROXY = 4,   // connect directly even when "http_proxy" is set
};

// A reply longer than this is cut here and reported as an error.
constexpr int32_t HTTP_MAX_REPLY = 1 << 20;
// Every connect, write and the whole reading of a reply end after this long.
constexpr int32_t HTTP_DEFAULT_TIMEOUT_MS = 20000;

struct HttpRequest {
    std::string extraHeader;     // one header line without its line end, or empty
    const char* data = nullptr;  // the body of a POST
    int32_t length = 0;
    int32_t socket = -1;  // set to the TCP socket's descriptor as soon as it exists
    int32_t timeoutMs = HTTP_DEFAULT_TIMEOUT_MS;
};

struct HttpResponse {
    std::string data;  // the body (for HEAD: the header); always followed by a zero byte
    int32_t length = 0;
    std::string header;  // with HTTP_RETURN_HEADER only
    int32_t errorNumber = 0;
    std::string errorText;
    char status[4] = {};   // three digits, empty when the reply had no header end
    char reason[32] = {};  // control bytes removed, at most 31 characters
};

HttpResponse http_request(const char* url, HttpRequest* request, int32_t method, int32_t flags);

// Splits [scheme "://"] host [":" port] [path]. The scheme defaults to "http",
// the port to 80 (0 when the port text is not a number from 1 to 65535) and the
// path, which is returned, to "/".
std::string http_parse_url(const std::string& url, std::string& scheme, std::string& host,
                           int& port);

// The position just after the first empty line (LF LF or LF CR LF), or null.
const char* http_find_body(const char* bytes, int32_t length);

// Serves a "file://" address: a regular file whole, a directory as an HTML listing.
HttpResponse http_fetch_file_url(const char* url);

// Copies into dest the value of the first header line that begins with name
// (case ignored): white space after the name is skipped and the value runs to
// the next CR. Lines without a CR after the value, or whose value does not fit
// with room to spare, are passed over. length 0 means up to the zero byte.
// Returns dest, or null when no line fits.
char* http_get_header(const char* header, size_t length, const char* name, char* dest,
                      size_t destSize);

// Turns the raw bytes of a reply into the response's status, reason, header
// and body, as http_request does once the connection has closed.
HttpResponse http_parse_response(const char* bytes, size_t length, int32_t method, int32_t flags);

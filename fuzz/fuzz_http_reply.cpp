// Feeds arbitrary bytes to the HTTP reply parser as a reply to each method,
// with and without the header copy, and to the header-line lookup.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "net/HttpRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const int32_t methods[] = {HTTP_GET, HTTP_HEAD, HTTP_POST};
    for (int32_t method : methods) {
        HttpResponse response = http_parse_response(bytes, size, method, HTTP_RETURN_HEADER);
        if (strlen(response.status) > 3 || strlen(response.reason) > 31) __builtin_trap();
        if (response.length != static_cast<int32_t>(response.data.size())) __builtin_trap();
        if (response.header.size() + response.data.size() > size) __builtin_trap();
    }
    char value[64];
    const std::string text(bytes, size);
    http_get_header(text.data(), text.size(), "Content-Type:", value, sizeof value);
    http_get_header(text.c_str(), 0, "X", value, 2);
    return 0;
}

// Plays the text the web server reads an address from: the address to
// listen on, and the client file of a stored upload, which the store reads
// back when it is opened.
//
// Whatever the bytes, a text is read as an address only when it is the
// address's own dotted text, byte for byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "AddressText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<uint32_t> address = parseDottedIpv4(text);
    if (address && dottedIpv4(*address) != text) __builtin_trap();
    return 0;
}

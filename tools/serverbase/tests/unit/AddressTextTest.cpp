#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AddressText.h"

namespace {

// The texts an address to listen on, or a stored upload's client, is read
// from: four numbers and nothing else.
TEST(AddressText, ReadsFourDottedNumbersAndNothingElse) {
    struct Case {
        std::string text;
        std::optional<uint32_t> address;
    };
    const Case cases[] = {
        {"127.0.0.1", 0x7F000001u},           {"0.0.0.0", 0u},
        {"192.0.2.10", 0xC000020Au},          {"255.255.255.255", 0xFFFFFFFFu},
        {"256.0.0.1", std::nullopt},          {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},          {"01.2.3.4", std::nullopt},
        {"0x7f.0.0.1", std::nullopt},         {" 1.2.3.4", std::nullopt},
        {"1.2.3.4\n", std::nullopt},          {std::string("1.2.3.4\0", 8), std::nullopt},
        {"localhost", std::nullopt},          {"", std::nullopt},
        {std::string(40, '1'), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.address, parseDottedIpv4(c.text)) << c.text;
    EXPECT_EQ("192.0.2.10", dottedIpv4(0xC000020Au));
}

}  // namespace

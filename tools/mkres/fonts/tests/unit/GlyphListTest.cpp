/*
 * Checks how a glyph list is read, by writing short byte sequences to a temporary file and
 * comparing what GlyphList::read returns or throws. One parameterised test handles both outcomes,
 * choosing between them by whether the expected vector is empty. A separate test expects an
 * exception for a missing file and for a language number that has no entry.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fonts/GlyphList.h"

namespace {

struct ListCase {
    const char* text;
    std::vector<uint32_t> characters;  // empty: the list is refused
};

class GlyphListTest : public testing::TestWithParam<ListCase> {};

TEST_P(GlyphListTest, ReadsOneCharacterALineAndRefusesAnythingElse) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zrk-glyphs-" + std::to_string(getpid())))
            .string();
    {
        // The inner block closes the stream, so the bytes are flushed to the file before read
        // opens it.
        std::ofstream out(path, std::ios::binary);
        out << GetParam().text;
    }
    if (GetParam().characters.empty()) {
        EXPECT_THROW(mkfonts::GlyphList::read(path), std::runtime_error);
    } else {
        EXPECT_EQ(mkfonts::GlyphList::read(path), GetParam().characters);
    }
    std::remove(path.c_str());
}

// The three bytes E6 97 A5 are one UTF-8 character: 0x6000 + 0x5C0 + 0x25 = 0x65E5. The second
// case shows that the last line needs no newline.
INSTANTIATE_TEST_SUITE_P(Lists, GlyphListTest,
                         testing::Values(ListCase{"\xE6\x97\xA5\n\xEC\x9D\xB4\nA\n",
                                                  {0x65E5, 0xC774, 'A'}},
                                         ListCase{"\xE6\x97\xA5", {0x65E5}}, ListCase{"ab\n", {}},
                                         ListCase{"\xE6\x97\n", {}}, ListCase{"\n", {}},
                                         ListCase{"\xA5\n", {}}, ListCase{"\xE6\x41\xA5\n", {}}));

TEST(GlyphListFileTest, AMissingListIsRefused) {
    EXPECT_THROW(mkfonts::GlyphList::read("/nonexistent/glyphs.txt"), std::runtime_error);
    EXPECT_THROW(mkfonts::GlyphList::codePageOf(7), std::out_of_range);
}

}  // namespace

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/Subprocess.h"

namespace fs = std::filesystem;

namespace {

const char* const TEXT_FILES[] = {"en.txt", "fr.txt", "de.txt", "it.txt",
                                  "es.txt", "ja.txt", "ko.txt"};
const char* const TRANSLATIONS[] = {"fr.txt", "de.txt", "it.txt", "es.txt", "ja.txt", "ko.txt"};

std::string englishHash(const std::string& text) {
    char digits[9];
    snprintf(digits, sizeof digits, "%08lx",
             crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    return digits;
}

// Runs the text converter on copies of the project's language files, edited
// row by row the way a maintainer would edit them.
class TextconvToolTest : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        for (const char* name : TEXT_FILES) restore(name);
    }

    // Copies the project's file over the scratch copy.
    void restore(const std::string& file) {
        fs::copy_file(fs::path(ZRK_SOURCE_ROOT) / "project_jex/src/language/text" / file,
                      root / file, fs::copy_options::overwrite_existing);
    }

    ProgramRun convert() const {
        std::vector<std::string> args = {ZRK_TOOLS_DIR "/textconv", (root / "Texts.cpp").string(),
                                         (root / "TextIds.h").string(), root.string()};
        for (const char* name : TEXT_FILES) args.push_back((root / name).string());
        return runCapturingAll(args);
    }

    // The line of `file` that holds row `number`, counted from 1 as the
    // converter counts it, and the line itself.
    size_t lineOf(const std::string& file, int number, std::string* line = nullptr) const {
        char prefix[8];
        snprintf(prefix, sizeof prefix, "%04d ", number);
        std::vector<std::string> lines = linesOf(file);
        for (size_t at = 0; at < lines.size(); ++at) {
            if (lines[at].compare(0, 5, prefix) != 0) continue;
            if (line) *line = lines[at];
            return at + 1;
        }
        ADD_FAILURE() << file << " has no row " << number;
        return 0;
    }

    // Rewrites the line of row `number`: `edit` gets the line and returns it
    // changed.
    template <typename Edit>
    void editRow(const std::string& file, int number, Edit edit) {
        std::string line;
        size_t lineNumber = lineOf(file, number, &line);
        std::vector<std::string> lines = linesOf(file);
        lines[lineNumber - 1] = edit(line);
        std::string content;
        for (const std::string& each : lines) content += each + "\n";
        writeFile(root / file, content);
    }

    void setText(const std::string& file, int number, const std::string& text) {
        editRow(file, number, [&](const std::string& line) {
            return line.substr(0, line.find('"')) + "\"" + text + "\"";
        });
    }

    // Writes `hash` in place of whatever stands between the identifier and
    // the text; an empty `hash` leaves the row without one.
    void setHash(const std::string& file, int number, const std::string& hash) {
        editRow(file, number, [&](const std::string& line) {
            size_t afterIdentifier = line.find(' ', line.find(' ') + 1) + 1;
            return line.substr(0, afterIdentifier) + hash + (hash.empty() ? "" : " ") +
                   line.substr(line.find('"'));
        });
    }

    std::vector<std::string> linesOf(const std::string& file) const {
        std::vector<std::string> lines;
        std::string content = readFile(root / file);
        for (size_t start = 0; start < content.size();) {
            size_t end = content.find('\n', start);
            if (end == std::string::npos) end = content.size();
            lines.push_back(content.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    // How the converter names a stale row of a translation.
    std::string staleRow(const std::string& file, int number, const std::string& identifier) {
        char label[8];
        snprintf(label, sizeof label, "%04d", number);
        return (root / file).string() + ":" + std::to_string(lineOf(file, number)) + ": row " +
               label + " " + identifier + " translates an older English text";
    }
};

TEST_F(TextconvToolTest, TranslationsOfTheCurrentEnglishConvert) {
    ProgramRun run = convert();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(root / "Texts.cpp"));
}

// Every translation of every changed English row is named, not only the
// first, with the hash the maintainer writes once it is translated again.
TEST_F(TextconvToolTest, ChangedEnglishRowsNameEveryTranslationOfThem) {
    const std::string newTip = "Tip: Use your missiles to clear the skies";
    setText("en.txt", 478, "Show game instructions as you play");
    setText("en.txt", 1248, newTip);

    ProgramRun run = convert();
    EXPECT_EQ(run.status, 1);
    for (const char* file : TRANSLATIONS) {
        EXPECT_NE(run.output.find(staleRow(file, 478, "TUTORIALHINT")), std::string::npos)
            << file << "\n"
            << run.output;
        EXPECT_NE(run.output.find(staleRow(file, 1248, "TIPYOLKB1")), std::string::npos)
            << file << "\n"
            << run.output;
    }
    EXPECT_NE(run.output.find("English is now " + englishHash(newTip)), std::string::npos);
    EXPECT_NE(run.output.find("Translate each row again"), std::string::npos);
    size_t named = 0;
    for (size_t at = run.output.find("translates an older"); at != std::string::npos;
         at = run.output.find("translates an older", at + 1))
        ++named;
    EXPECT_EQ(named, 2 * std::size(TRANSLATIONS));
    EXPECT_FALSE(fs::exists(root / "Texts.cpp"));
}

TEST_F(TextconvToolTest, TranslationsRecordingTheNewEnglishHashConvert) {
    const std::string reworded = "Show game instructions as you play";
    setText("en.txt", 478, reworded);
    for (const char* file : TRANSLATIONS) setHash(file, 478, englishHash(reworded));

    ProgramRun run = convert();
    EXPECT_EQ(run.status, 0) << run.output;
}

// A translated row must say which English text it translates: a row without
// that hash, or with it written any other way, stops the build at its line.
TEST_F(TextconvToolTest, RowWithoutAWellFormedHashIsAFormatError) {
    const char* const malformed[] = {"", "3f2d953", "3F2D953F", "0x3f2d95", "3f2d953f0"};
    for (const char* written : malformed) {
        restore("de.txt");
        setHash("de.txt", 478, written);
        ProgramRun run = convert();
        EXPECT_EQ(run.status, 1) << "[" << written << "]";
        std::string where =
            (root / "de.txt").string() + ":" + std::to_string(lineOf("de.txt", 478)) + ": ";
        EXPECT_NE(run.output.find(where + "row without the hash of its English text"),
                  std::string::npos)
            << "[" << written << "]\n"
            << run.output;
    }
}

}  // namespace

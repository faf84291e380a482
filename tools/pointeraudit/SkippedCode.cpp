/*
 * Finds own code that the preprocessor left out, and what two readings of a unit both left out.
 * skippedCode reduces a unit's skipped ranges to those in own files with real code in them;
 * unreadDeclarations intersects two such lists and drops what lies within a statement. Both depend
 * on firstCode, which scans raw text because skipped code has no syntax tree.
 */
#include "SkippedCode.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "LibClang.h"

namespace {

// The offset of the first character in text that is neither space nor part
// of a comment or a preprocessor directive; npos when there is none.
size_t firstCode(std::string_view text) {
    // The scan takes text to start outside a comment and at the start of a line.
    bool inComment = false;
    bool atLineStart = true;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inComment) {
            if (text.compare(at, 2, "*/") == 0) {
                inComment = false;
                ++at;
            }
            continue;
        }
        if (c == '\n') {
            atLineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (c == '#' && atLineStart) {
            // The directive runs to the end of its line and its continuations.
            while (at < text.size() && text[at] != '\n') {
                // A backslash before the newline carries the directive on, so both characters are
                // passed and the next line belongs to it.
                if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
                ++at;
            }
            // Steps back so that the loop's own increment lands on the newline.
            --at;
            continue;
        }
        if (text.compare(at, 2, "//") == 0) {
            // Without a further newline, find gives npos and min turns it into the text's size,
            // which ends the loop.
            at = std::min(text.find('\n', at), text.size()) - 1;
            continue;
        }
        if (text.compare(at, 2, "/*") == 0) {
            inComment = true;
            ++at;
            continue;
        }
        return at;
    }
    return std::string_view::npos;
}

std::string_view contents(CXTranslationUnit unit, CXFile file) {
    size_t size = 0;
    const char* text = clang_getFileContents(unit, file, &size);
    return text ? std::string_view(text, size) : std::string_view();
}

unsigned lineAt(CXTranslationUnit unit, CXFile file, unsigned offset) {
    unsigned line = 0;
    clang_getSpellingLocation(clang_getLocationForOffset(unit, file, offset), nullptr, &line,
                              nullptr, nullptr);
    return line;
}

}  // namespace

std::vector<SkippedBlock> skippedCode(CXTranslationUnit unit, OwnFolders& ownFolders) {
    std::vector<SkippedBlock> blocks;
    CXSourceRangeList* ranges = clang_getAllSkippedRanges(unit);
    for (unsigned i = 0; ranges && i < ranges->count; ++i) {
        CXFile file = nullptr;
        SkippedBlock block;
        clang_getSpellingLocation(clang_getRangeStart(ranges->ranges[i]), &file, nullptr, nullptr,
                                  &block.begin);
        clang_getSpellingLocation(clang_getRangeEnd(ranges->ranges[i]), nullptr, nullptr, nullptr,
                                  &block.end);
        if (!file) continue;
        block.file = libclang::path(file);
        if (!ownFolders.contains(block.file)) continue;
        const std::string_view text = contents(unit, file);
        // Must come before the substr below, which throws when begin lies past the end of the
        // text.
        if (block.begin >= block.end || block.end > text.size()) continue;
        if (firstCode(text.substr(block.begin, block.end - block.begin)) == std::string_view::npos)
            continue;
        blocks.push_back(block);
    }
    clang_disposeSourceRangeList(ranges);
    return blocks;
}

std::vector<std::string> unreadDeclarations(const std::vector<SkippedBlock>& first,
                                            const std::vector<SkippedBlock>& second,
                                            CXTranslationUnit bodied) {
    std::vector<std::string> unread;
    for (const SkippedBlock& a : first) {
        for (const SkippedBlock& b : second) {
            if (a.file != b.file) continue;
            // Only the overlap is unseen by both: [100, 200) and [150, 300) give [150, 200). The
            // two branches of an #ifdef NDEBUG do not overlap, as each reading sees one of them.
            const unsigned begin = std::max(a.begin, b.begin);
            const unsigned end = std::min(a.end, b.end);
            if (begin >= end) continue;
            CXFile file = clang_getFile(bodied, b.file.c_str());
            // Checked again for the overlap, which may hold only comments or directives although
            // each stretch has code elsewhere.
            const size_t code = firstCode(contents(bodied, file).substr(begin, end - begin));
            if (code == std::string_view::npos) continue;
            // The cursor is looked up at the first code, not at begin, where a directive or space
            // may stand. The offset from firstCode counts from begin, so the two are added.
            const CXCursor cursor = clang_getCursor(
                bodied, clang_getLocationForOffset(bodied, file, begin + unsigned(code)));
            // This works only because bodied was parsed with function bodies; without them no
            // cursor here would be a statement.
            if (clang_isStatement(clang_getCursorKind(cursor))) continue;
            // The lines span the whole overlap, including comments before its first code.
            unread.push_back(b.file + ":" + std::to_string(lineAt(bodied, file, begin)) + "-" +
                             std::to_string(lineAt(bodied, file, end)));
        }
    }
    return unread;
}

#pragma once

#include <clang-c/Index.h>

#include <string>
#include <vector>

#include "OwnFolders.h"

// Code of the own folders that the preprocessor skipped: what a reading
// cannot see. The audit reads a unit with the build's arguments and, where
// they skip code, once more with NDEBUG set the other way (both of the
// build's trees define it; a developer's debugging build does not), so that
// a member under either setting is read; what both readings skip outside a
// function body is code that no reading sees.

// A stretch of a file that a reading skipped: byte offsets [begin, end).
struct SkippedBlock {
    std::string file;
    unsigned begin = 0;
    unsigned end = 0;
};

// The skipped stretches of the own files that hold more than directives and
// comments, from a unit parsed with CXTranslationUnit_DetailedPreprocessingRecord.
std::vector<SkippedBlock> skippedCode(CXTranslationUnit unit, OwnFolders& ownFolders);

// What both readings skipped outside function bodies, as "FILE:FIRST-LAST"
// lines. second comes from bodied, the reading that parsed function bodies,
// where a skipped stretch inside a body lies within a statement.
std::vector<std::string> unreadDeclarations(const std::vector<SkippedBlock>& first,
                                            const std::vector<SkippedBlock>& second,
                                            CXTranslationUnit bodied);

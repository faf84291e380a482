#pragma once

#include "language/TextRules.h"

// The texts compiled into the program, generated at build time from the
// language text files: every language's 1250 texts in that language's code
// page, language after language, and each text number's identifier (null for
// the reserved rows).
extern const char* const builtinTexts[LANGUAGE_MAX * TEXT_MAX];
extern const char* const textIdentifiers[TEXT_MAX];
// How many glyphs each language's code-page font pages hold: the distinct
// characters its texts name by glyph references (0 without a code page).
extern const int codePageGlyphCounts[LANGUAGE_MAX];

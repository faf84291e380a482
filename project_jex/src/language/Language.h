#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "core/UString.h"
#include "language/TextIds.h"
#include "language/TextRules.h"

// Every text the program shows, in seven languages, built once from the texts
// compiled into the program. Readers take a text of the current language by
// its number (straight from `texts` or through getText); the identifier index
// finds a number by its name. Nothing but the current language changes after
// construction.
class Language {
public:
    // Builds the table from the texts compiled into the program.
    Language();
    // Builds the table from `sourceTexts`, LANGUAGE_MAX * TEXT_MAX pointers in
    // language-major order; a null pointer among them is a missing text.
    explicit Language(const char* const* sourceTexts);
    ~Language();

    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;

    // The text of the current language; neither index is checked, and no
    // text may be read before a language is current.
    const char* getText(TextId number) const { return texts[currentLanguage][number]; }
    // The text of a given language, for readers that need one other than the
    // current language (or read before any is current). Unchecked.
    const char* getTextIn(int32_t language, TextId number) const { return texts[language][number]; }
    // The current language's text of an identifier. An identifier the index
    // does not hold is a fatal error when `bErrorIfMissing` is set and gives
    // the empty text otherwise.
    const char* getTextByString(const char* identifier, bool bErrorIfMissing) const;

    // Makes `language` current and writes the name of every input key in it
    // into the engine input's key-name table.
    void setCurrentLanguage(int32_t language);

    struct IdentifierHash {
        size_t operator()(const UString& identifier) const { return identifier.hash(); }
    };

    const char* texts[LANGUAGE_MAX][TEXT_MAX];
    std::unordered_map<UString, int32_t, IdentifierHash> identifierIndex;
    int32_t currentLanguage;

private:
    void registerIdentifiers();
    void storeTexts(const char* const* sourceTexts);
    void buildKeyNames(UString* keyNames) const;
};

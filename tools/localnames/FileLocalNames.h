#pragma once

#include <string>
#include <vector>

#include "CodeTokens.h"

// The names that a source file declares for itself alone: what it declares
// in an anonymous namespace (at any depth of namespaces, and in named
// namespaces inside one), and what it declares static at namespace scope.
// Functions, objects and the enumerators of an unscoped enumeration count;
// so do classes, enumerations and type aliases of an anonymous namespace.
// What a class, function or initialiser declares inside its braces does
// not: members, locals, parameters and lambdas are nobody else's concern.
//
// It reads declarations from tokens, not as a compiler does: both sides of
// an #if are read, and of what a macro declares only the class of the
// engine's JEX_DECLARE_REMOTE_CALL is seen (a macro's call at the start of a
// declaration, such as TEST_F(Suite, Case) { ... }, is skipped whole).
class FileLocalNames {
public:
    enum Kind { FUNCTION, OBJECT, TYPE, ENUMERATOR };

    struct Declared {
        std::string name;
        Kind kind;
        int line;
        // A type alias's spelled type: two aliases of one name that spell
        // the same type declare nothing twice.
        std::string aliased;
    };

    static std::vector<Declared> find(const std::vector<CodeTokens::Token>& tokens);

    static const char* kindName(Kind kind);

private:
    using Token = CodeTokens::Token;

    explicit FileLocalNames(const std::vector<Token>& tokens) : _tokens(tokens) {}

    bool is(const char* text, size_t ahead = 0) const;
    bool isWord(size_t at) const;
    bool isMacroCall() const;

    void scope(bool fileLocal);
    void declaration(bool fileLocal);
    void namespaceDefinition(bool fileLocal);
    void usingDeclaration(bool fileLocal);
    void macroCall(bool fileLocal);
    void declarators(bool fileLocal);
    bool classSpecifier(bool fileLocal);
    void enumerators(bool fileLocal);
    size_t declaratorName();
    std::string operatorName();
    bool afterName(const std::string& name, int line, bool recorded, bool typeName);
    bool looksLikeParameters() const;
    bool functionRest();
    void skipInitializer();
    bool nextDeclarator() const;

    void skipBalanced();
    void skipAngles();
    void skipStatement();
    void record(const std::string& name, Kind kind, int line, std::string aliased = {});

    const std::vector<Token>& _tokens;
    size_t _at = 0;
    std::vector<Declared> _declared;
};

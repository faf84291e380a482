#pragma once

#include <string_view>
#include <vector>

// The tokens of a C++ source file as the compiler sees them once its
// preprocessor has dropped what is not code: comments and directive lines
// go, a string or character literal is one token. Macros are not expanded.
// Each token views the text it was read from, which must outlive it.
class CodeTokens {
public:
    struct Token {
        enum Kind { WORD, PUNCTUATOR, LITERAL };
        Kind kind;
        std::string_view text;
        int line;
    };

    static std::vector<Token> read(std::string_view text);

private:
    explicit CodeTokens(std::string_view text) : _text(text) {}

    char peek(size_t ahead = 0) const;
    void advance();
    void emit(Token::Kind kind, size_t from, int line);
    void step();
    void skipLineComment();
    void skipBlockComment();
    void skipDirective();
    void readNumber();
    void readWordOrPrefixedLiteral();
    void skipQuoted(char quote);
    void skipRawString();
    void readPunctuator();

    std::string_view _text;
    size_t _at = 0;
    int _line = 1;
    // Only spaces stand between the line's start and _at: a '#' here begins
    // a directive.
    bool _lineStart = true;
    std::vector<Token> _tokens;
};

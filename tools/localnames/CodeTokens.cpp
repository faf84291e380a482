#include "CodeTokens.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

bool isWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isWordPart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c));
}

// The punctuators that the scan of declarations tells apart from their
// first character: "::" from ':' (a qualified name, not a base clause), "->"
// from '>' (a trailing return type, not the end of a template argument list)
// and "..." from '.'. Every other one is read a character at a time, so that
// ">>" closes two template argument lists.
constexpr std::string_view kJoinedPunctuators[] = {"::", "->", "..."};

}  // namespace

std::vector<CodeTokens::Token> CodeTokens::read(std::string_view text) {
    CodeTokens reader(text);
    while (reader._at < text.size()) reader.step();
    return std::move(reader._tokens);
}

char CodeTokens::peek(size_t ahead) const {
    return _at + ahead < _text.size() ? _text[_at + ahead] : '\0';
}

void CodeTokens::advance() {
    if (_text[_at] == '\n') {
        ++_line;
        _lineStart = true;
    }
    ++_at;
}

void CodeTokens::emit(Token::Kind kind, size_t from, int line) {
    _tokens.push_back({kind, _text.substr(from, _at - from), line});
    _lineStart = false;
}

void CodeTokens::step() {
    const char c = peek();
    if (c == '\\' && peek(1) == '\n') {
        _at += 2;
        ++_line;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
        advance();
    } else if (c == '/' && peek(1) == '/') {
        skipLineComment();
    } else if (c == '/' && peek(1) == '*') {
        skipBlockComment();
    } else if (c == '#' && _lineStart) {
        skipDirective();
    } else if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
        readNumber();
    } else if (isWordStart(c)) {
        readWordOrPrefixedLiteral();
    } else if (c == '"' || c == '\'') {
        const size_t from = _at;
        const int line = _line;
        skipQuoted(c);
        emit(Token::LITERAL, from, line);
    } else {
        readPunctuator();
    }
}

void CodeTokens::skipLineComment() {
    while (_at < _text.size() && peek() != '\n') {
        if (peek() == '\\' && peek(1) == '\n') advance();
        advance();
    }
}

void CodeTokens::skipBlockComment() {
    _at += 2;
    while (_at < _text.size() && !(peek() == '*' && peek(1) == '/')) advance();
    _at = std::min(_at + 2, _text.size());
}

// A directive runs to the end of its line, over escaped line ends and
// through comments that span lines.
void CodeTokens::skipDirective() {
    while (_at < _text.size() && peek() != '\n') {
        if (peek() == '\\' && peek(1) == '\n') {
            advance();
            advance();
        } else if (peek() == '/' && peek(1) == '*') {
            skipBlockComment();
        } else if (peek() == '/' && peek(1) == '/') {
            skipLineComment();
        } else {
            advance();
        }
    }
}

// A preprocessing number, with digit separators (1'000) and exponent signs
// (1e-3f).
void CodeTokens::readNumber() {
    const size_t from = _at;
    while (_at < _text.size()) {
        const char c = peek();
        if ((c == 'e' || c == 'E' || c == 'p' || c == 'P') && (peek(1) == '+' || peek(1) == '-')) {
            _at += 2;
        } else if (c == '\'' && isWordPart(peek(1))) {
            _at += 2;
        } else if (isWordPart(c) || c == '.') {
            ++_at;
        } else {
            break;
        }
    }
    emit(Token::LITERAL, from, _line);
}

// A word, or a literal with an encoding prefix (u8"", L'', R"x(...)x").
void CodeTokens::readWordOrPrefixedLiteral() {
    const size_t from = _at;
    const int line = _line;
    while (isWordPart(peek())) ++_at;
    const std::string_view word = _text.substr(from, _at - from);
    const bool raw = word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
    const bool encoded = word == "u8" || word == "u" || word == "U" || word == "L";
    if (raw && peek() == '"') {
        skipRawString();
        emit(Token::LITERAL, from, line);
    } else if (encoded && (peek() == '"' || peek() == '\'')) {
        skipQuoted(peek());
        emit(Token::LITERAL, from, line);
    } else {
        emit(Token::WORD, from, line);
    }
}

// A literal ends at its closing quote; one left open ends with its line.
void CodeTokens::skipQuoted(char quote) {
    ++_at;
    while (_at < _text.size() && peek() != quote && peek() != '\n') {
        if (peek() == '\\') advance();
        advance();
    }
    if (peek() == quote) advance();
}

// R"delimiter(...)delimiter", which may span lines.
void CodeTokens::skipRawString() {
    ++_at;
    const size_t open = _text.find('(', _at);
    if (open == std::string_view::npos) {
        _at = _text.size();
        return;
    }
    const std::string close = ")" + std::string(_text.substr(_at, open - _at)) + "\"";
    const size_t end = _text.find(close, open);
    const size_t stop = end == std::string_view::npos ? _text.size() : end + close.size();
    while (_at < stop) advance();
}

void CodeTokens::readPunctuator() {
    const size_t from = _at;
    size_t length = 1;
    for (std::string_view joined : kJoinedPunctuators) {
        if (_text.substr(_at, joined.size()) == joined) length = joined.size();
    }
    _at += length;
    emit(Token::PUNCTUATOR, from, _line);
}

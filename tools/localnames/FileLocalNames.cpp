#include "FileLocalNames.h"

#include <set>
#include <string_view>

namespace {

// Words that come before a parenthesis in a declaration without being the
// name it declares.
const std::set<std::string_view> kTypeWords = {
    "auto",   "bool",     "char",   "char16_t", "char32_t",     "char8_t",
    "const",  "double",   "float",  "int",      "long",         "short",
    "signed", "unsigned", "void",   "volatile", "wchar_t",      "constexpr",
    "inline", "static",   "extern", "typedef",  "thread_local", "mutable"};

// Words whose parenthesis holds an expression or attribute, never a
// declarator.
const std::set<std::string_view> kParenthesisedWords = {
    "decltype", "sizeof", "alignof", "alignas", "noexcept", "__attribute__", "throw", "typeof"};

// The engine's macros that declare a class named by their first argument.
const std::set<std::string_view> kClassMacros = {"JEX_DECLARE_REMOTE_CALL"};

// A call of a macro: the code writes macros' names in capitals, and nothing
// else.
bool isMacroName(std::string_view word) {
    bool letter = false;
    for (char c : word) {
        if (c >= 'A' && c <= 'Z') {
            letter = true;
        } else if (!(c >= '0' && c <= '9') && c != '_') {
            return false;
        }
    }
    return letter && word.size() > 1;
}

}  // namespace

std::vector<FileLocalNames::Declared> FileLocalNames::find(const std::vector<Token>& tokens) {
    FileLocalNames reader(tokens);
    while (reader._at < tokens.size()) {
        reader.scope(false);
        // A closing brace that opened nowhere.
        ++reader._at;
    }
    return std::move(reader._declared);
}

const char* FileLocalNames::kindName(Kind kind) {
    switch (kind) {
        case FUNCTION:
            return "function";
        case OBJECT:
            return "object";
        case TYPE:
            return "type";
        case ENUMERATOR:
            return "enumerator";
    }
    return "";
}

bool FileLocalNames::is(const char* text, size_t ahead) const {
    const size_t at = _at + ahead;
    return at < _tokens.size() && _tokens[at].kind != Token::LITERAL && _tokens[at].text == text;
}

bool FileLocalNames::isWord(size_t at) const {
    return at < _tokens.size() && _tokens[at].kind == Token::WORD;
}

bool FileLocalNames::isMacroCall() const {
    return isWord(_at) && isMacroName(_tokens[_at].text) && is("(", 1);
}

// The declarations of a namespace's body, up to its closing brace.
void FileLocalNames::scope(bool fileLocal) {
    while (_at < _tokens.size() && !is("}")) {
        const size_t before = _at;
        declaration(fileLocal);
        if (_at == before) ++_at;
    }
}

void FileLocalNames::declaration(bool fileLocal) {
    if (is(";")) {
        ++_at;
    } else if (is("[") && is("[", 1)) {
        skipBalanced();
    } else if (is("namespace") || (is("inline") && is("namespace", 1))) {
        if (is("inline")) ++_at;
        namespaceDefinition(fileLocal);
    } else if (is("extern") && _at + 2 < _tokens.size() &&
               _tokens[_at + 1].kind == Token::LITERAL && is("{", 2)) {
        _at += 3;
        scope(fileLocal);
        if (is("}")) ++_at;
    } else if (is("using")) {
        usingDeclaration(fileLocal);
    } else if (is("static_assert") || is("asm")) {
        skipStatement();
    } else if (is("template")) {
        // What follows the template's parameters is read as a declaration of
        // its own; an explicit instantiation declares no name.
        ++_at;
        if (is("<")) {
            skipAngles();
        } else {
            skipStatement();
        }
    } else if (isMacroCall()) {
        macroCall(fileLocal);
    } else {
        declarators(fileLocal);
    }
}

void FileLocalNames::namespaceDefinition(bool fileLocal) {
    ++_at;
    const bool anonymous = is("{");
    while (_at < _tokens.size() && !is("{") && !is("=") && !is(";") && !is("}")) ++_at;
    if (!is("{")) {
        // An alias of a namespace.
        skipStatement();
        return;
    }
    ++_at;
    scope(fileLocal || anonymous);
    if (is("}")) ++_at;
}

// "using X = T;" declares a type; "using namespace N;" and "using N::x;"
// declare nothing of the file's own.
void FileLocalNames::usingDeclaration(bool fileLocal) {
    ++_at;
    if (!(isWord(_at) && is("=", 1))) {
        skipStatement();
        return;
    }
    const Token& name = _tokens[_at];
    _at += 2;
    const size_t from = _at;
    skipStatement();
    std::string aliased;
    for (size_t at = from; at < _at && !(_tokens[at].text == ";"); ++at) {
        if (!aliased.empty()) aliased += ' ';
        aliased += _tokens[at].text;
    }
    if (fileLocal) record(std::string(name.text), TYPE, name.line, aliased);
}

// A macro at the start of a declaration: its arguments, and a body that
// follows them (a test's), declare nothing that the scan reads, but for the
// class of one of kClassMacros.
void FileLocalNames::macroCall(bool fileLocal) {
    if (fileLocal && kClassMacros.count(_tokens[_at].text) && isWord(_at + 2)) {
        record(std::string(_tokens[_at + 2].text), TYPE, _tokens[_at + 2].line);
    }
    ++_at;
    skipBalanced();
    if (is("{")) {
        skipBalanced();
    } else if (is(";")) {
        ++_at;
    } else if (!isWord(_at)) {
        // The macro's call goes on ("BENCHMARK(f)->Arg(1);").
        skipStatement();
    }
}

// A simple declaration: its specifiers, then each of its declarators.
void FileLocalNames::declarators(bool fileLocal) {
    bool isStatic = false;
    bool isTypedef = false;
    // The template whose arguments were read last, when they were the last
    // thing read: the name of a specialisation ("f<int>(...)").
    size_t templateName = std::string_view::npos;
    while (_at < _tokens.size()) {
        const Token& token = _tokens[_at];
        const std::string_view text = token.text;
        const auto declared = [&](const std::string& name, int line, bool qualified) {
            const bool recorded = !qualified && (isTypedef ? fileLocal : fileLocal || isStatic);
            return afterName(name, line, recorded, isTypedef);
        };
        if (token.kind == Token::LITERAL) {
            ++_at;
        } else if (token.kind == Token::WORD) {
            if (text == "static") isStatic = true;
            if (text == "typedef") isTypedef = true;
            if (text == "class" || text == "struct" || text == "union" || text == "enum") {
                if (!classSpecifier(fileLocal)) return;
            } else if (text == "operator") {
                const bool qualified = _at > 0 && _tokens[_at - 1].text == "::";
                const int line = token.line;
                const std::string name = operatorName();
                if (!declared(name, line, qualified)) return;
            } else if (kParenthesisedWords.count(text) && is("(", 1)) {
                ++_at;
                skipBalanced();
            } else {
                ++_at;
            }
        } else if (text == "<") {
            const size_t before = _at - 1;
            skipAngles();
            templateName = before;
            continue;
        } else if (text == "[" && is("[", 1)) {
            skipBalanced();
        } else if (text == "}") {
            return;
        } else if (text == "(" || text == "=" || text == "{" || text == "[" || text == ";" ||
                   text == "," || text == ":") {
            size_t name = _at - 1;
            if (text == "(" && _at > 0 && _tokens[_at - 1].text == ">") name = templateName;
            const bool named = _at > 0 && isWord(name) && !kTypeWords.count(_tokens[name].text);
            if (text == "(" && !named) {
                // A parenthesised declarator: "(*name)", "(&name)[4]".
                const size_t inner = declaratorName();
                if (inner == std::string_view::npos) continue;
                const bool qualified = _tokens[inner - 1].text == "::";
                if (!declared(std::string(_tokens[inner].text), _tokens[inner].line, qualified))
                    return;
                continue;
            }
            if (!named) {
                if (text == ";") {
                    ++_at;
                } else {
                    skipStatement();
                }
                return;
            }
            const std::string_view before = name > 0 ? _tokens[name - 1].text : "";
            const bool qualified = before == "::" || before == "~";
            if (!declared(std::string(_tokens[name].text), _tokens[name].line, qualified)) return;
        } else {
            ++_at;
        }
        templateName = std::string_view::npos;
    }
}

// At a class key: reads the class's head and body. False when it was the
// whole declaration ("struct Name;").
bool FileLocalNames::classSpecifier(bool fileLocal) {
    const bool isEnum = is("enum");
    ++_at;
    const bool scoped = isEnum && (is("class") || is("struct"));
    if (scoped) ++_at;
    while ((is("[") && is("[", 1)) || (is("alignas") && is("(", 1))) {
        if (is("alignas")) ++_at;
        skipBalanced();
    }
    size_t name = std::string_view::npos;
    bool simple = true;
    if (isWord(_at) && !is("final")) {
        name = _at++;
        while (is("::") && isWord(_at + 1)) {
            simple = false;
            _at += 2;
        }
        if (is("<")) {
            simple = false;
            skipAngles();
        }
    }
    const bool ownName = name != std::string_view::npos && simple;
    if (is("final")) ++_at;
    const size_t headEnd = _at;
    if (is(":")) {
        while (_at < _tokens.size() && !is("{") && !is(";") && !is("}")) {
            if (is("<")) {
                skipAngles();
            } else if (is("(")) {
                skipBalanced();
            } else {
                ++_at;
            }
        }
    }
    if (is("{")) {
        if (ownName && fileLocal) record(std::string(_tokens[name].text), TYPE, _tokens[name].line);
        if (isEnum && !scoped) {
            enumerators(fileLocal);
        } else {
            skipBalanced();
        }
        return true;
    }
    if (is(";") && name != std::string_view::npos) {
        if (ownName && fileLocal) record(std::string(_tokens[name].text), TYPE, _tokens[name].line);
        ++_at;
        return false;
    }
    // A class named in a declaration of something else ("struct Row* row;").
    _at = headEnd;
    return true;
}

// The body of an unscoped enumeration, whose enumerators belong to the
// enclosing namespace.
void FileLocalNames::enumerators(bool fileLocal) {
    ++_at;
    while (_at < _tokens.size() && !is("}")) {
        if (isWord(_at)) {
            if (fileLocal) record(std::string(_tokens[_at].text), ENUMERATOR, _tokens[_at].line);
            ++_at;
        }
        while (_at < _tokens.size() && !is(",") && !is("}")) {
            if (is("(") || is("[") || is("{")) {
                skipBalanced();
            } else {
                ++_at;
            }
        }
        if (is(",")) ++_at;
    }
    if (is("}")) ++_at;
}

// At a parenthesised declarator: its name, the group skipped.
size_t FileLocalNames::declaratorName() {
    size_t name = std::string_view::npos;
    for (size_t at = _at + 1; at < _tokens.size(); ++at) {
        const std::string_view text = _tokens[at].text;
        if (text == ")" || text == "(" || text == "[") break;
        if (isWord(at) && !kTypeWords.count(text) &&
            !(at + 1 < _tokens.size() && _tokens[at + 1].text == "::"))
            name = at;
    }
    skipBalanced();
    return name;
}

std::string FileLocalNames::operatorName() {
    std::string name = "operator";
    ++_at;
    if (is("(") && is(")", 1)) {
        _at += 2;
        return name + "()";
    }
    while (_at < _tokens.size() && !is("(") && !is(";") && !is("{") && !is("}")) {
        if (isWord(_at)) name += ' ';
        name += _tokens[_at++].text;
    }
    return name;
}

// After a declarator's name: records it as what the rest shows (a function,
// an object, a type of a typedef), and reads on to the end of the
// declarator. True when another declarator follows.
bool FileLocalNames::afterName(const std::string& name, int line, bool recorded, bool typeName) {
    Kind kind = typeName ? TYPE : OBJECT;
    if (is("(")) {
        const bool parameters = looksLikeParameters();
        skipBalanced();
        const bool body = functionRest();
        if (!typeName && (body || parameters)) kind = FUNCTION;
        if (body) {
            if (recorded) record(name, kind, line);
            return false;
        }
    }
    while (is("[")) skipBalanced();
    if (is("=")) {
        skipInitializer();
    } else if (is("{")) {
        skipBalanced();
    }
    if (recorded) record(name, kind, line);
    if (is(",")) {
        ++_at;
        return true;
    }
    if (is(";")) {
        ++_at;
    } else {
        skipStatement();
    }
    return false;
}

// At a declarator's parenthesis: whether its first item reads as a
// parameter ("const Row& row", "Visit", "int", or none) rather than as an
// object's initialiser ("kLeft, kTop", "2.0f"). Only the kind of name that a
// report shows depends on it.
bool FileLocalNames::looksLikeParameters() const {
    size_t words = 0;
    std::string_view first;
    for (size_t at = _at + 1; at < _tokens.size(); ++at) {
        const Token& token = _tokens[at];
        const std::string_view before = _tokens[at - 1].text;
        if (token.text == ")" || token.text == ",") break;
        if (token.kind == Token::LITERAL || token.text == "{" || token.text == "(") return false;
        if (token.kind != Token::WORD || before == "::") continue;
        // A type, then the parameter's name.
        if (words++ > 0 && (isWord(at - 1) || before == ">" || before == "&" || before == "*"))
            return true;
        if (words == 1) first = token.text;
    }
    if (words == 0) return _tokens[_at + 1].text == ")";
    return words == 1 && (kTypeWords.count(first) || (first[0] >= 'A' && first[0] <= 'Z'));
}

// After a function's parameters: its qualifiers, trailing return type,
// constructor initialisers and body. True when it had a body.
bool FileLocalNames::functionRest() {
    while (_at < _tokens.size()) {
        if (is(";") || is(",") || is("=") || is("}")) return false;
        if (is("{")) {
            skipBalanced();
            while (is("catch")) {
                ++_at;
                skipBalanced();
                skipBalanced();
            }
            return true;
        }
        if (is(":")) {
            // Each initialiser's braces follow its member's name; the body's
            // follow an initialiser.
            ++_at;
            while (_at < _tokens.size() && !is(";") && !is("}")) {
                const bool initializer = isWord(_at - 1) || _tokens[_at - 1].text == ">";
                if (is("{") && !initializer) break;
                if (is("(") || is("{")) {
                    skipBalanced();
                } else if (is("<")) {
                    skipAngles();
                } else {
                    ++_at;
                }
            }
        } else if (is("(") || (is("[") && is("[", 1))) {
            skipBalanced();
        } else if (is("<")) {
            skipAngles();
        } else {
            ++_at;
        }
    }
    return false;
}

// An initialiser after '=', up to the end of its declarator.
void FileLocalNames::skipInitializer() {
    ++_at;
    while (_at < _tokens.size() && !is(";") && !is("}")) {
        if (is("(") || is("[") || is("{")) {
            skipBalanced();
        } else if (is(",") && nextDeclarator()) {
            return;
        } else {
            ++_at;
        }
    }
}

// At a comma after an initialiser: whether a declarator follows ("a = 1,
// b = 2") rather than more of a template's arguments ("pair<int, int>()").
bool FileLocalNames::nextDeclarator() const {
    size_t at = _at + 1;
    while (at < _tokens.size() && (_tokens[at].text == "*" || _tokens[at].text == "&")) ++at;
    if (!isWord(at) || at + 1 >= _tokens.size()) return false;
    const std::string_view next = _tokens[at + 1].text;
    return next == "=" || next == ";" || next == "," || next == "{" || next == "[" || next == "(";
}

// At an opening parenthesis, bracket or brace: past its closing one.
void FileLocalNames::skipBalanced() {
    if (_at >= _tokens.size()) return;
    const std::string_view open = _tokens[_at].text;
    const std::string_view close = open == "(" ? ")" : open == "[" ? "]" : "}";
    int depth = 0;
    for (; _at < _tokens.size(); ++_at) {
        if (_tokens[_at].kind == Token::LITERAL) continue;
        if (_tokens[_at].text == open) ++depth;
        if (_tokens[_at].text == close && --depth == 0) {
            ++_at;
            return;
        }
    }
}

// At the '<' of template arguments or parameters: past its '>'.
void FileLocalNames::skipAngles() {
    int depth = 0;
    while (_at < _tokens.size() && !is(";") && !is("}")) {
        if (is("(") || is("[") || is("{")) {
            skipBalanced();
            continue;
        }
        if (is("<")) ++depth;
        if (is(">") && --depth == 0) {
            ++_at;
            return;
        }
        ++_at;
    }
}

// Past the ';' that ends the statement, or up to the brace that closes the
// scope around it.
void FileLocalNames::skipStatement() {
    while (_at < _tokens.size() && !is("}")) {
        if (is(";")) {
            ++_at;
            return;
        }
        if (is("(") || is("[") || is("{")) {
            skipBalanced();
        } else {
            ++_at;
        }
    }
}

void FileLocalNames::record(const std::string& name, Kind kind, int line, std::string aliased) {
    _declared.push_back({name, kind, line, std::move(aliased)});
}

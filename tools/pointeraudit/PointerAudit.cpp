/*
 * Parses the sources into one shared Reading and turns that into findings and errors. Session
 * reads a source with the given arguments, and once more with NDEBUG turned where own code was
 * skipped. Resolution then follows what each member reaches from record to record by USR. The
 * constructor alternates the two: while a record stays undefined and a candidate source seems to
 * define it, that source is read and everything is resolved again. Building the compiler arguments
 * from a compile database is a separate step for the caller.
 */
#include "PointerAudit.h"

#include <clang-c/CXCompilationDatabase.h>
#include <clang-c/Index.h>

#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include "ClassReader.h"
#include "Holds.h"
#include "LibClang.h"
#include "OwnFolders.h"
#include "SkippedCode.h"

namespace {

struct IndexDeleter {
    void operator()(void* index) const { clang_disposeIndex(index); }
};
struct UnitDeleter {
    void operator()(CXTranslationUnitImpl* unit) const { clang_disposeTranslationUnit(unit); }
};
using Unit = std::unique_ptr<CXTranslationUnitImpl, UnitDeleter>;

// The arguments with NDEBUG set the other way than they leave it.
std::vector<std::string> withNdebugTurned(std::vector<std::string> arguments) {
    // The last mention decides, as it does for the compiler: "-DNDEBUG" followed by "-UNDEBUG"
    // counts as undefined, and so gets "-DNDEBUG" appended.
    bool defined = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // A flag and its macro may be two arguments; "-D", "NDEBUG" is joined in the copy alone,
        // and the list itself keeps both.
        if ((argument == "-D" || argument == "-U") && i + 1 < arguments.size())
            argument += arguments[++i];
        if (argument == "-DNDEBUG" || argument.rfind("-DNDEBUG=", 0) == 0) defined = true;
        if (argument == "-UNDEBUG") defined = false;
    }
    // At the end of the list, this overrides whatever came earlier.
    arguments.push_back(defined ? "-UNDEBUG" : "-DNDEBUG");
    return arguments;
}

bool isWordCharacter(char c) {
    // The cast matters for bytes above 127: where char is signed they are negative, for which
    // isalnum is undefined.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The start of the word that ends at end, or end when none does.
size_t wordStart(const std::string& text, size_t end) {
    while (end > 0 && isWordCharacter(text[end - 1])) --end;
    return end;
}

size_t spaceStart(const std::string& text, size_t end) {
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return end;
}

size_t spaceEnd(const std::string& text, size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

// Whether text defines a class, struct or union of the name, plainly or
// qualified: "struct Name {", "class Outer::Name final : Base".
bool definesRecord(const std::string& text, const std::string& name) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const size_t after = at + name.size();
        // Only whole words count, so "Impl" is not found in "ImplBase" or "MyImpl".
        if ((at > 0 && isWordCharacter(text[at - 1])) ||
            (after < text.size() && isWordCharacter(text[after])))
            continue;
        size_t next = spaceEnd(text, after);
        if (text.compare(next, 5, "final") == 0) next = spaceEnd(text, next + 5);
        // A single colon opens a base list, while "::" means that the name merely qualifies
        // something, as in "Name::run". A forward declaration, "struct Name;", has neither brace
        // nor colon and is passed over.
        const bool body = text.compare(next, 1, "{") == 0 ||
                          (text.compare(next, 1, ":") == 0 && text.compare(next, 2, "::") != 0);
        if (!body) continue;
        size_t before = spaceStart(text, at);
        // Steps back over one qualifier per round. In "class Outer::Name {" before starts just
        // behind the "::" and ends just behind "class", so that the word before it is the keyword.
        while (before >= 2 && text.compare(before - 2, 2, "::") == 0) {
            before = spaceStart(text, wordStart(text, spaceStart(text, before - 2)));
        }
        const size_t keyword = wordStart(text, before);
        const std::string word = text.substr(keyword, before - keyword);
        if (word == "class" || word == "struct" || word == "union") return true;
    }
    return false;
}

std::string fileText(const std::string& path) {
    // A file that cannot be opened gives an empty text, in which definesRecord finds nothing, so
    // such a candidate is never picked.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parses the units and reads their classes into one reading.
class Session {
public:
    Session(const PointerAudit::Options& options, std::vector<std::string>& errors)
        : _options(options),
          _turnedArguments(withNdebugTurned(options.arguments)),
          _ownFolders(options.ownFolders),
          _errors(errors),
          _index(clang_createIndex(0, 0)) {}

    // Reads a unit with the build's arguments and, where they skip code of
    // the own folders, with NDEBUG turned too.
    void read(const PointerAudit::Options::Source& source) {
        // This parse has no function bodies, so it cannot tell whether a skipped stretch lies in
        // one; that is left to the second parse.
        const Unit built = parse(
            source, _options.arguments,
            CXTranslationUnit_SkipFunctionBodies | CXTranslationUnit_DetailedPreprocessingRecord);
        if (!built) return;
        // Both readers add to the same _reading, and the configuration's name tells their entries
        // apart.
        ClassReader(_options.resourceKinds, _ownFolders, "built", _reading).read(built.get());
        const std::vector<SkippedBlock> skipped = skippedCode(built.get(), _ownFolders);
        if (skipped.empty()) return;
        // With function bodies, in which a stretch that both readings skip
        // lies within a statement.
        const Unit turned =
            parse(source, _turnedArguments, CXTranslationUnit_DetailedPreprocessingRecord);
        // The failed parse has already added its error.
        if (!turned) return;
        ClassReader(_options.resourceKinds, _ownFolders, "turned", _reading).read(turned.get());
        for (const std::string& lines :
             unreadDeclarations(skipped, skippedCode(turned.get(), _ownFolders), turned.get())) {
            // A header that several units include yields the same stretch for each of them; it is
            // reported once per session.
            if (!_unread.insert(lines).second) continue;
            _errors.push_back(lines +
                              ": code that the preprocessor skips with NDEBUG set either way, "
                              "which the audit cannot read; keep declarations out of it");
        }
    }

    const Reading& reading() const { return _reading; }

private:
    Unit parse(const PointerAudit::Options::Source& source,
               const std::vector<std::string>& arguments, unsigned flags) {
        std::vector<const char*> pointers;
        // These point into arguments, which must stay unchanged until the parse returns.
        for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
        CXUnsavedFile unsaved{source.path.c_str(), source.text.c_str(),
                              static_cast<unsigned long>(source.text.size())};
        // An empty text means that the source is read from the disk, which is how the constructor
        // passes defining sources.
        const bool inMemory = !source.text.empty();
        CXTranslationUnit parsed = nullptr;
        const CXErrorCode code = clang_parseTranslationUnit2(
            _index.get(), source.path.c_str(), pointers.data(), static_cast<int>(pointers.size()),
            inMemory ? &unsaved : nullptr, inMemory ? 1 : 0, flags, &parsed);
        // Ownership is taken before the checks, so that a unit is disposed on the failure path
        // too.
        Unit unit(parsed);
        if (code != CXError_Success || !unit) {
            _errors.push_back("libclang could not parse " + source.path + " (error " +
                              std::to_string(code) + ")");
            return nullptr;
        }
        const unsigned diagnostics = clang_getNumDiagnostics(unit.get());
        for (unsigned i = 0; i < diagnostics; ++i) {
            CXDiagnostic diagnostic = clang_getDiagnostic(unit.get(), i);
            // Fatal errors rank above errors and are included; warnings and notes are dropped. The
            // unit is returned even with errors in it, so its classes are still read, and the
            // entries in _errors mark the findings as incomplete.
            if (clang_getDiagnosticSeverity(diagnostic) >= CXDiagnostic_Error) {
                _errors.push_back(libclang::text(
                    clang_formatDiagnostic(diagnostic, clang_defaultDiagnosticDisplayOptions())));
            }
            clang_disposeDiagnostic(diagnostic);
        }
        return unit;
    }

    // Options and errors are borrowed, so both must outlive the session.
    const PointerAudit::Options& _options;
    const std::vector<std::string> _turnedArguments;
    OwnFolders _ownFolders;
    std::vector<std::string>& _errors;
    // A CXIndex is a plain void pointer, hence the deleter. The units live only within read, so
    // they are gone before the index is disposed.
    const std::unique_ptr<void, IndexDeleter> _index;
    Reading _reading;
    std::set<std::string> _unread;
};

// The findings of a reading: each member's holds, and what it holds through
// the records its unit only declared, as their definitions say.
class Resolution {
public:
    explicit Resolution(const Reading& reading) : _reading(reading) {
        std::set<std::string> found;
        for (const MemberHolds& member : reading.members) {
            // Direct holds come first and those found through reaches are appended, so where two
            // share a path the direct one names the finding.
            std::vector<Hold> holds = member.holds.holds;
            for (const Reach& reach : member.holds.reaches) {
                std::set<std::string> expanding;
                expand(member, reach, expanding, holds);
            }
            for (const Hold& hold : holds) {
                PointerAudit::Finding finding{member.file, member.line,
                                              member.className + "::" + hold.path, hold.heldBy};
                // The key is the class and path, without the file or line, so a member read under
                // both configurations gives one finding.
                if (found.insert(finding.member).second) findings.push_back(std::move(finding));
            }
        }
    }

    std::vector<PointerAudit::Finding> findings;
    // The records that members reach and no unit defined, by USR: their
    // names, and a line for each member that reaches one.
    std::map<std::string, std::string> undefinedNames;
    std::vector<std::string> undefined;

private:
    // Appends to holds what a reach leads to, going depth first through nested records. It stops
    // at an undefined record, at a held engine object, or at a record that is already being
    // expanded.
    void expand(const MemberHolds& member, const Reach& reach, std::set<std::string>& expanding,
                std::vector<Hold>& holds) {
        const auto facts = _reading.records.find(reach.usr);
        if (facts == _reading.records.end()) {
            undefinedNames[reach.usr] = reach.name;
            undefined.push_back(member.file + ":" + std::to_string(member.line) + ": " +
                                member.className + "::" + reach.path + " reaches " + reach.name +
                                " (declared at " + reach.declaredAt +
                                "), which no source read defines");
            return;
        }
        // An engine object ends the path, and nothing inside it is followed. A sound holder that
        // is a link counts only when a pointer leads to it; reached by value, it goes on to the
        // expansion below.
        if (facts->second.bLink && (reach.bThroughPointer || !facts->second.bSoundHolder)) {
            holds.push_back(Hold{reach.path, reach.heldBy});
            return;
        }
        // A record that reaches itself, such as a list node with a pointer to the next node, would
        // otherwise recurse without end.
        if (!expanding.insert(reach.usr).second) return;
        for (const Hold& hold : facts->second.holds.holds) {
            // Paths in the facts start at the record, so they are put behind the path that led
            // here: "impl" and "slot.target" give "impl.slot.target".
            holds.push_back(Hold{joinPath(reach.path, hold.path), hold.heldBy});
        }
        // A copy, because the facts are shared by all members that reach the record. It keeps its
        // own bThroughPointer, whatever the outer reach was.
        for (Reach inner : facts->second.holds.reaches) {
            inner.path = joinPath(reach.path, inner.path);
            expand(member, inner, expanding, holds);
        }
        // Only the records on the current path stay in the set, so a record reached by both "left"
        // and "right" is expanded for each.
        expanding.erase(reach.usr);
    }

    const Reading& _reading;
};

}  // namespace

PointerAudit::PointerAudit(const Options& options) {
    Session session(options, _errors);
    for (const Options::Source& source : options.sources) session.read(source);
    std::map<std::string, std::string> candidates;
    // The texts are loaded once and searched again in each round.
    for (const std::string& path : options.definingSources) candidates[path] = fileText(path);
    for (;;) {
        // Resolved from the beginning each round, since a new definition can complete earlier
        // members and also bring in new undefined records.
        Resolution resolution(session.reading());
        // The choice is collected first, because erasing from candidates would disturb the loop
        // over it.
        std::vector<std::string> picked;
        for (const auto& [path, text] : candidates) {
            for (const auto& undefined : resolution.undefinedNames) {
                const std::string& name = undefined.second;
                const size_t scope = name.rfind("::");
                // Only the last part of the name is searched for, "Impl" for "ns::Outer::Impl",
                // since a source inside the namespace need not write the full qualifier.
                if (definesRecord(text,
                                  scope == std::string::npos ? name : name.substr(scope + 2))) {
                    picked.push_back(path);
                    break;
                }
            }
        }
        // No remaining candidate can help, so this round's undefined records become errors. Those
        // of earlier rounds were dropped with their Resolution.
        if (picked.empty()) {
            _findings = std::move(resolution.findings);
            _errors.insert(_errors.end(), resolution.undefined.begin(), resolution.undefined.end());
            break;
        }
        for (const std::string& path : picked) {
            // Removed whether or not the parse brings the definition. Each round thus shrinks
            // candidates, which guarantees that the loop ends.
            candidates.erase(path);
            session.read({path, ""});
        }
    }
    // Counted last, so that classes from the defining sources are included.
    _engineClassCount = session.reading().engineClasses.size();
}

std::string PointerAudit::describe(const Finding& finding) {
    return finding.file + ":" + std::to_string(finding.line) + ": " + finding.member +
           " holds by " + finding.heldBy;
}

std::vector<std::string> compileArgumentsFor(const std::string& buildDir,
                                             const std::string& folder) {
    CXCompilationDatabase_Error error = CXCompilationDatabase_NoError;
    const CXCompilationDatabase database =
        clang_CompilationDatabase_fromDirectory(buildDir.c_str(), &error);
    if (error != CXCompilationDatabase_NoError) return {};
    const CXCompileCommands commands = clang_CompilationDatabase_getAllCompileCommands(database);
    std::vector<std::string> arguments;
    const unsigned count = clang_CompileCommands_getSize(commands);
    // Stops after the first command whose source matches, as arguments is then no longer empty.
    for (unsigned i = 0; i < count && arguments.empty(); ++i) {
        const CXCompileCommand command = clang_CompileCommands_getCommand(commands, i);
        const std::string source = libclang::text(clang_CompileCommand_getFilename(command));
        // A plain prefix test: folder must be spelled the way the database spells its files.
        if (source.rfind(folder, 0) != 0) continue;
        const unsigned argumentCount = clang_CompileCommand_getNumArgs(command);
        // The first argument is the compiler.
        for (unsigned a = 1; a < argumentCount; ++a) {
            const std::string argument = libclang::text(clang_CompileCommand_getArg(command, a));
            if (argument == "-o") {
                // Passes over the output's name as well. "c++ -Iinc -Wall -o a.o -c a.cpp" leaves
                // "-Iinc", and "-w" is added at the end.
                ++a;
            } else if (argument == "-c" || argument == source) {
                continue;
            } else if (argument.rfind("-W", 0) == 0) {
                // Warnings, which the compiler of the build may name
                // differently, say nothing about the members.
                continue;
            } else {
                arguments.push_back(argument);
            }
        }
        // Silences all warnings, and makes the list non-empty even when every argument was
        // dropped, so the outer loop still ends here.
        arguments.push_back("-w");
    }
    clang_CompileCommands_dispose(commands);
    clang_CompilationDatabase_dispose(database);
    return arguments;
}

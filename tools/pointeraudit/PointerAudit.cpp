#include "PointerAudit.h"

#include <clang-c/CXCompilationDatabase.h>
#include <clang-c/Index.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace {

std::string text(CXString string) {
    const char* chars = clang_getCString(string);
    std::string result = chars ? chars : "";
    clang_disposeString(string);
    return result;
}

// Calls visit on each child of parent.
void forEachChild(CXCursor parent, const std::function<void(CXCursor)>& visit) {
    clang_visitChildren(
        parent,
        [](CXCursor child, CXCursor, CXClientData data) {
            (*static_cast<const std::function<void(CXCursor)>*>(data))(child);
            return CXChildVisit_Continue;
        },
        const_cast<std::function<void(CXCursor)>*>(&visit));
}

// Calls visit on each non-static data member of a complete record type,
// unnamed ones (anonymous structs and unions) included.
void forEachField(CXType record, const std::function<void(CXCursor)>& visit) {
    clang_Type_visitFields(
        record,
        [](CXCursor field, CXClientData data) {
            (*static_cast<const std::function<void(CXCursor)>*>(data))(field);
            return CXVisit_Continue;
        },
        const_cast<std::function<void(CXCursor)>*>(&visit));
}

bool isRecordCursor(CXCursor cursor) {
    const CXCursorKind kind = clang_getCursorKind(cursor);
    return kind == CXCursor_ClassDecl || kind == CXCursor_StructDecl ||
           kind == CXCursor_UnionDecl || kind == CXCursor_ClassTemplate;
}

// The references that hold an engine object soundly: they clear themselves
// when it goes (ObjectRef), or own it outside the tree and mark it with their
// holder (OwningRef, MemberContainer).
const std::set<std::string> kSoundHolders = {"ObjectRef", "ObjectRefTo", "OwningRef", "OwningRefTo",
                                             "MemberContainer"};

// What a record is to the audit.
struct RecordKind {
    std::string name;
    // Derived from JexBase, or JexBase itself.
    bool engine = false;
    // A node of the engine's intrusive trees and lists (BasicLink or what
    // derives from it): every engine object is one.
    bool link = false;
    bool resource = false;
    bool soundHolder = false;
    // Defined in one of the own folders.
    bool own = false;
};

// A plain hold found inside a type: the path of named parts it lies in and
// the type that holds the engine object.
struct Hold {
    std::string path;
    std::string heldBy;
};

// What the reading of all translation units gathers.
struct Reading {
    std::vector<PointerAudit::Finding> findings;
    // The classes read so far, by their USR, which is the same in every unit.
    std::set<std::string> engineClasses;
    std::set<std::string> checked;
};

// Reads one translation unit.
class Reader {
public:
    Reader(const PointerAudit::Options& options, CXTranslationUnit unit, Reading& reading)
        : _options(options), _unit(unit), _reading(reading) {
        for (const std::string& folder : options.ownFolders) {
            std::string path = std::filesystem::weakly_canonical(folder).string();
            if (path.empty() || path.back() != '/') path += '/';
            _ownFolders.push_back(path);
        }
    }

    void read() { visitDeclarations(clang_getTranslationUnitCursor(_unit)); }

private:
    // Namespaces and classes of the own folders, at every depth.
    void visitDeclarations(CXCursor parent) {
        forEachChild(parent, [this](CXCursor cursor) {
            const CXCursorKind kind = clang_getCursorKind(cursor);
            if (kind != CXCursor_Namespace && !isRecordCursor(cursor)) return;
            if (!isOwn(cursor)) return;
            if (isRecordCursor(cursor) && clang_isCursorDefinition(cursor)) checkClass(cursor);
            visitDeclarations(cursor);
        });
    }

    void checkClass(CXCursor record) {
        const RecordKind& kind = classify(record);
        if (!kind.engine) return;
        _reading.engineClasses.insert(usr(record));
        if (kind.resource) return;
        checkMembers(record, kind.name);
    }

    // The members of an engine class, and those of the bases it has beside
    // the engine's (their members are its members too).
    void checkMembers(CXCursor record, const std::string& className) {
        if (!_reading.checked.insert(usr(record)).second) return;
        auto check = [&](CXCursor member) {
            std::set<std::string> visited;
            const std::optional<Hold> hold = walk(clang_getCursorType(member), visited);
            if (!hold) return;
            PointerAudit::Finding finding;
            std::tie(finding.file, finding.line) = place(member);
            finding.member =
                className + "::" + join(text(clang_getCursorSpelling(member)), hold->path);
            finding.heldBy = hold->heldBy;
            _reading.findings.push_back(std::move(finding));
        };
        const CXType type = clang_getCursorType(record);
        if (clang_getCursorKind(record) == CXCursor_ClassTemplate) {
            // A template's members have no complete type to visit: read them
            // as declared (what depends on the parameters is read where the
            // template is used as a member).
            forEachChild(record, [&](CXCursor child) {
                if (clang_getCursorKind(child) == CXCursor_FieldDecl) check(child);
            });
        } else {
            forEachField(type, check);
        }
        forEachChild(record, [&](CXCursor child) {
            const CXCursorKind kind = clang_getCursorKind(child);
            if (kind == CXCursor_VarDecl) check(child);  // a static data member
            if (kind != CXCursor_CXXBaseSpecifier) return;
            const CXCursor base = definitionOf(clang_getCursorType(child));
            const RecordKind& baseKind = classify(base);
            if (!baseKind.link && baseKind.own) checkMembers(base, baseKind.name);
        });
    }

    // The first plain hold of an engine object inside a value of type.
    std::optional<Hold> walk(CXType type, std::set<std::string>& visited) {
        const CXType canonical = clang_getCanonicalType(type);
        switch (canonical.kind) {
            case CXType_Pointer:
            case CXType_LValueReference:
            case CXType_RValueReference: {
                const CXType pointee = clang_getCanonicalType(clang_getPointeeType(canonical));
                // A reference of the engine is itself part of an object.
                if (isLinkNode(pointee, true)) return Hold{"", spelling(canonical)};
                // A function pointer keeps no object, whatever it takes.
                if (isFunction(pointee)) return std::nullopt;
                return named(walk(pointee, visited), canonical);
            }
            case CXType_ConstantArray:
            case CXType_IncompleteArray:
            case CXType_VariableArray:
            case CXType_DependentSizedArray:
                return named(walk(clang_getArrayElementType(canonical), visited), canonical);
            case CXType_Vector:
                return named(walk(clang_getElementType(canonical), visited), canonical);
            case CXType_Record:
                return walkRecord(canonical, visited);
            default:
                return std::nullopt;
        }
    }

    // An engine object by value is a part of its holder and is checked as a
    // class of its own. Any other record holds what its bases and members
    // hold. One that is not the project's own (a container, a smart pointer,
    // a wrapper, a function of the standard library) also holds what its
    // template arguments name, as it may keep them where its members do not
    // show it (the nodes of a map, the base of a shared pointer): an engine
    // object named there is held through the library's own pointer unless a
    // member of the record keeps it by value (an array), and a function
    // signature is read as what a std::function that gives or takes an
    // engine object may keep.
    std::optional<Hold> walkRecord(CXType record, std::set<std::string>& visited) {
        const CXCursor declaration = definitionOf(record);
        const RecordKind& kind = classify(declaration);
        if (kind.soundHolder || kind.engine || kind.resource) return std::nullopt;
        if (!visited.insert(usr(declaration)).second) return std::nullopt;
        std::optional<Hold> found;
        // libclang lists no bases for the instance of a template: a library
        // template's arguments stand in for them below.
        forEachChild(declaration, [&](CXCursor child) {
            if (!found && clang_getCursorKind(child) == CXCursor_CXXBaseSpecifier)
                found = walk(clang_getCursorType(child), visited);
        });
        forEachField(record, [&](CXCursor field) {
            if (found) return;
            found = walk(clang_getCursorType(field), visited);
            if (!found || !kind.own) return;
            const std::string inside = join(text(clang_getCursorSpelling(field)), found->path);
            found->path = inside.empty() ? inside : "." + inside;
        });
        if (kind.own) return found;
        const int count = clang_Type_getNumTemplateArguments(record);
        for (int i = 0; i < count && !found; ++i) {
            const CXType argument =
                clang_getCanonicalType(clang_Type_getTemplateArgumentAsType(record, i));
            if (isLinkNode(withoutArrays(argument), false) && !keepsByValue(record, argument)) {
                found = Hold{};
            } else if (isFunction(argument)) {
                found = walkSignature(argument, visited);
            } else {
                found = walk(argument, visited);
            }
        }
        // Named by the outermost library type, as the member declares it.
        if (found) found->heldBy = spelling(record);
        return found;
    }

    // Whether a member of record has the type value, or is an array of it.
    static bool keepsByValue(CXType record, CXType value) {
        bool kept = false;
        forEachField(record, [&](CXCursor field) {
            const CXType type = withoutArrays(clang_getCanonicalType(clang_getCursorType(field)));
            kept |= clang_equalTypes(type, withoutArrays(value)) != 0;
        });
        return kept;
    }

    static CXType withoutArrays(CXType type) {
        while (clang_getArrayElementType(type).kind != CXType_Invalid)
            type = clang_getCanonicalType(clang_getArrayElementType(type));
        return type;
    }

    std::optional<Hold> walkSignature(CXType function, std::set<std::string>& visited) {
        if (auto hold = walk(clang_getResultType(function), visited)) return hold;
        const int count = clang_getNumArgTypes(function);
        for (int i = 0; i < count; ++i) {
            if (auto hold = walk(clang_getArgType(function, i), visited)) return hold;
        }
        return std::nullopt;
    }

    static bool isFunction(CXType type) {
        return type.kind == CXType_FunctionProto || type.kind == CXType_FunctionNoProto;
    }

    // A node of the engine's trees or lists that is no resource: an object
    // that a server's message can release, or a part of one. The sound
    // holders themselves count only when asked.
    bool isLinkNode(CXType type, bool withSoundHolders) {
        if (type.kind != CXType_Record) return false;
        const RecordKind& kind = classify(definitionOf(type));
        return kind.link && !kind.resource && (withSoundHolders || !kind.soundHolder);
    }

    // A hold found directly inside a pointer or an array is named by the
    // pointer's or the array's type.
    static std::optional<Hold> named(std::optional<Hold> hold, CXType outer) {
        if (hold && hold->path.empty()) hold->heldBy = spelling(outer);
        return hold;
    }

    const RecordKind& classify(CXCursor record) {
        const std::string key = usr(record);
        const auto known = _kinds.find(key);
        if (known != _kinds.end()) return known->second;
        RecordKind kind;
        // A template's instance is named, and derives, as its template.
        CXCursor pattern = clang_getSpecializedCursorTemplate(record);
        if (clang_Cursor_isNull(pattern)) pattern = record;
        kind.name = qualifiedName(pattern);
        kind.engine = kind.name == "JexBase";
        kind.link = kind.name == "BasicLink";
        kind.resource = _options.resourceKinds.count(kind.name) != 0;
        kind.soundHolder = kSoundHolders.count(kind.name) != 0;
        kind.own = isOwn(record);
        forEachChild(pattern, [&](CXCursor child) {
            if (clang_getCursorKind(child) != CXCursor_CXXBaseSpecifier) return;
            const CXCursor base = definitionOf(clang_getCursorType(child));
            if (clang_Cursor_isNull(base) || usr(base) == key) return;
            const RecordKind& baseKind = classify(base);
            kind.engine |= baseKind.engine;
            kind.link |= baseKind.link;
            kind.resource |= baseKind.resource;
        });
        return _kinds.emplace(key, kind).first->second;
    }

    static CXCursor definitionOf(CXType type) {
        const CXCursor declaration = clang_getTypeDeclaration(clang_getCanonicalType(type));
        const CXCursor definition = clang_getCursorDefinition(declaration);
        return clang_Cursor_isNull(definition) ? declaration : definition;
    }

    static std::string usr(CXCursor cursor) {
        std::string result = text(clang_getCursorUSR(cursor));
        // Unnamed records have no USR of their own; their place names them.
        if (result.empty()) {
            const auto [file, line] = place(cursor);
            unsigned column = 0;
            clang_getSpellingLocation(clang_getCursorLocation(cursor), nullptr, nullptr, &column,
                                      nullptr);
            result = file + ":" + std::to_string(line) + ":" + std::to_string(column);
        }
        return result;
    }

    // The name with its enclosing classes and named namespaces.
    static std::string qualifiedName(CXCursor cursor) {
        std::string name = text(clang_getCursorSpelling(cursor));
        for (CXCursor parent = clang_getCursorSemanticParent(cursor);
             !clang_Cursor_isNull(parent) &&
             clang_getCursorKind(parent) != CXCursor_TranslationUnit;
             parent = clang_getCursorSemanticParent(parent)) {
            const std::string outer = text(clang_getCursorSpelling(parent));
            if (!outer.empty()) name = outer + "::" + name;
        }
        return name;
    }

    static std::string spelling(CXType type) { return text(clang_getTypeSpelling(type)); }

    // "part.inner" from a part and what lies inside it (an unnamed part adds
    // no name).
    static std::string join(const std::string& part, const std::string& inside) {
        if (part.empty()) return inside.empty() ? inside : inside.substr(1);
        return part + inside;
    }

    static std::pair<std::string, unsigned> place(CXCursor cursor) {
        CXFile file = nullptr;
        unsigned line = 0;
        clang_getExpansionLocation(clang_getCursorLocation(cursor), &file, &line, nullptr, nullptr);
        if (!file) return {"", line};
        std::string path = text(clang_File_tryGetRealPathName(file));
        if (path.empty()) path = text(clang_getFileName(file));
        return {path, line};
    }

    bool isOwn(CXCursor cursor) {
        const std::string file = place(cursor).first;
        const auto known = _ownFiles.find(file);
        if (known != _ownFiles.end()) return known->second;
        bool own = false;
        for (const std::string& folder : _ownFolders) own |= file.rfind(folder, 0) == 0;
        return _ownFiles[file] = own;
    }

    const PointerAudit::Options& _options;
    CXTranslationUnit _unit;
    std::vector<std::string> _ownFolders;
    std::map<std::string, bool> _ownFiles;
    std::map<std::string, RecordKind> _kinds;
    Reading& _reading;
};

struct IndexDeleter {
    void operator()(void* index) const { clang_disposeIndex(index); }
};
struct UnitDeleter {
    void operator()(CXTranslationUnitImpl* unit) const { clang_disposeTranslationUnit(unit); }
};

}  // namespace

PointerAudit::PointerAudit(const Options& options) {
    const std::unique_ptr<void, IndexDeleter> index(clang_createIndex(0, 0));
    std::vector<const char*> arguments;
    for (const std::string& argument : options.arguments) arguments.push_back(argument.c_str());
    Reading reading;
    for (const Options::Source& source : options.sources) {
        CXUnsavedFile unsaved{source.path.c_str(), source.text.c_str(),
                              static_cast<unsigned long>(source.text.size())};
        const bool inMemory = !source.text.empty();
        CXTranslationUnit parsed = nullptr;
        // Function bodies declare no members; skipping them halves the parse.
        const CXErrorCode code = clang_parseTranslationUnit2(
            index.get(), source.path.c_str(), arguments.data(), static_cast<int>(arguments.size()),
            inMemory ? &unsaved : nullptr, inMemory ? 1 : 0, CXTranslationUnit_SkipFunctionBodies,
            &parsed);
        const std::unique_ptr<CXTranslationUnitImpl, UnitDeleter> unit(parsed);
        if (code != CXError_Success || !unit) {
            _errors.push_back("libclang could not parse " + source.path + " (error " +
                              std::to_string(code) + ")");
            continue;
        }
        const unsigned diagnostics = clang_getNumDiagnostics(unit.get());
        for (unsigned i = 0; i < diagnostics; ++i) {
            CXDiagnostic diagnostic = clang_getDiagnostic(unit.get(), i);
            if (clang_getDiagnosticSeverity(diagnostic) >= CXDiagnostic_Error) {
                _errors.push_back(text(
                    clang_formatDiagnostic(diagnostic, clang_defaultDiagnosticDisplayOptions())));
            }
            clang_disposeDiagnostic(diagnostic);
        }
        Reader(options, unit.get(), reading).read();
    }
    _findings = std::move(reading.findings);
    _engineClassCount = reading.engineClasses.size();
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
    for (unsigned i = 0; i < count && arguments.empty(); ++i) {
        const CXCompileCommand command = clang_CompileCommands_getCommand(commands, i);
        const std::string source = text(clang_CompileCommand_getFilename(command));
        if (source.rfind(folder, 0) != 0) continue;
        const unsigned argumentCount = clang_CompileCommand_getNumArgs(command);
        // The first argument is the compiler.
        for (unsigned a = 1; a < argumentCount; ++a) {
            const std::string argument = text(clang_CompileCommand_getArg(command, a));
            if (argument == "-o") {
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
        arguments.push_back("-w");
    }
    clang_CompileCommands_dispose(commands);
    clang_CompilationDatabase_dispose(database);
    return arguments;
}

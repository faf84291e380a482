#include "ClassReader.h"

#include "LibClang.h"

using namespace libclang;

namespace {

// The references that hold an engine object soundly: they clear themselves
// when it goes (ObjectRef), or own it outside the tree and mark it with their
// holder (OwningRef, MemberContainer).
const std::set<std::string> kSoundHolders = {"ObjectRef", "ObjectRefTo", "OwningRef", "OwningRefTo",
                                             "MemberContainer"};

bool isTemplateParameter(CXCursorKind kind) {
    return kind == CXCursor_TemplateTypeParameter || kind == CXCursor_NonTypeTemplateParameter ||
           kind == CXCursor_TemplateTemplateParameter;
}

}  // namespace

ClassReader::ClassReader(const std::set<std::string>& resourceKinds, OwnFolders& ownFolders,
                         const std::string& configuration, Reading& reading)
    : _resourceKinds(resourceKinds),
      _ownFolders(ownFolders),
      _configuration(configuration),
      _reading(reading) {}

void ClassReader::read(CXTranslationUnit unit) {
    visitDeclarations(clang_getTranslationUnitCursor(unit));
}

// Namespaces and records of the own folders, at every depth.
void ClassReader::visitDeclarations(CXCursor parent) {
    forEachChild(parent, [this](CXCursor cursor) {
        const CXCursorKind kind = clang_getCursorKind(cursor);
        if (kind != CXCursor_Namespace && kind != CXCursor_LinkageSpec && !isRecordCursor(cursor))
            return;
        if (!isOwn(cursor)) return;
        if (isRecordCursor(cursor) && clang_isCursorDefinition(cursor)) {
            if (kind != CXCursor_ClassTemplate) describe(cursor);
            checkClass(cursor);
        }
        visitDeclarations(cursor);
    });
}

// Keeps what a record's definition says, for the units that only declare it.
void ClassReader::describe(CXCursor record) {
    const std::string key = usr(record);
    if (!_reading.described.insert(_configuration + ":" + key).second) return;
    const Kind& kind = classify(record);
    RecordFacts& facts = _reading.records[key];
    facts.bLink = kind.link && !kind.resource;
    facts.bSoundHolder = kind.soundHolder || kind.derivesSoundHolder;
    if (kind.engine || kind.resource || kind.soundHolder) return;
    Holds holds;
    walkRecord(clang_getCursorType(record), "", holds);
    facts.holds.addWithin(holds, "");
}

void ClassReader::checkClass(CXCursor record) {
    const Kind& kind = classify(record);
    if (!kind.engine) return;
    _reading.engineClasses.insert(usr(record));
    if (kind.resource) return;
    checkMembers(record, kind.name);
}

// The members of an engine class, and those of the bases it has beside the
// engine's (their members are its members too).
void ClassReader::checkMembers(CXCursor record, const std::string& className) {
    if (!_reading.checked.insert(_configuration + ":" + usr(record)).second) return;
    auto check = [&](CXCursor member) {
        MemberHolds found;
        std::tie(found.file, found.line) = place(member);
        found.className = className;
        walk(clang_getCursorType(member), nullptr, text(clang_getCursorSpelling(member)),
             found.holds);
        if (!found.holds.holds.empty() || !found.holds.reaches.empty())
            _reading.members.push_back(std::move(found));
    };
    if (clang_getCursorKind(record) == CXCursor_ClassTemplate) {
        // A template's members have no complete type to visit: read them as
        // declared (what depends on the parameters is read where the
        // template is used as a member).
        forEachChild(record, [&](CXCursor child) {
            if (clang_getCursorKind(child) == CXCursor_FieldDecl) check(child);
        });
    } else {
        forEachField(clang_getCursorType(record), check);
    }
    forEachChild(record, [&](CXCursor child) {
        const CXCursorKind kind = clang_getCursorKind(child);
        if (kind == CXCursor_VarDecl) check(child);  // a static data member
        if (kind != CXCursor_CXXBaseSpecifier) return;
        const CXCursor base = definitionOf(clang_getCursorType(child));
        const Kind& baseKind = classify(base);
        if (!baseKind.link && baseKind.own) checkMembers(base, baseKind.name);
    });
}

// Every plain hold of an engine object inside a value of type, found at path.
void ClassReader::walk(CXType type, const Bindings* bindings, const std::string& path, Holds& out) {
    const auto [canonical, scope] = resolve(type, bindings);
    Holds inside;
    switch (canonical.kind) {
        case CXType_Pointer:
        case CXType_LValueReference:
        case CXType_RValueReference: {
            const auto [pointee, pointeeScope] = resolve(clang_getPointeeType(canonical), scope);
            // A reference of the engine is itself part of an object.
            if (isEngineObject(pointee, true)) {
                out.add(Hold{path, spell(type, canonical)});
                return;
            }
            // A function pointer keeps no object, whatever it takes.
            if (isFunction(pointee)) return;
            walk(pointee, pointeeScope, path, inside);
            inside.nameAt(path, spell(type, canonical), true);
            break;
        }
        case CXType_ConstantArray:
        case CXType_IncompleteArray:
        case CXType_VariableArray:
        case CXType_DependentSizedArray:
            walk(clang_getArrayElementType(canonical), scope, path, inside);
            inside.nameAt(path, spell(type, canonical), false);
            break;
        case CXType_Vector:
            walk(clang_getElementType(canonical), scope, path, inside);
            inside.nameAt(path, spell(type, canonical), false);
            break;
        case CXType_Record:
            walkRecord(canonical, path, out);
            return;
        case CXType_Unexposed:
            walkDependent(canonical, spell(type, canonical), scope, path, out);
            return;
        default:
            return;
    }
    out.addWithin(inside, "");
}

// An engine object by value is a part of its holder and is checked as a class
// of its own. Any other record holds what its bases and members hold. One
// that is not the project's own (a container, a smart pointer, a wrapper, a
// function of the standard library) also holds what its template arguments
// name, as it may keep them where its members do not show it (the nodes of
// a map, the base of a shared pointer, an instance that nothing
// instantiated).
void ClassReader::walkRecord(CXType record, const std::string& path, Holds& out) {
    const CXCursor declaration = definitionOf(record);
    const Kind& kind = classify(declaration);
    if (kind.soundHolder || kind.engine || kind.resource) return;
    if (kind.link && !kind.derivesSoundHolder) {
        // A node of the engine's trees or lists that is no object links the
        // objects of its list by the plain pointers of BasicLink: one hold,
        // named by its type. What its class adds is read as any record's.
        out.add(Hold{path, spelling(record)});
        if (kind.name == "BasicLink") return;
    }
    if (kind.own && !clang_isCursorDefinition(declaration)) {
        walkIncomplete(record, declaration, path, out);
        return;
    }
    once(usr(declaration), path, out, [&](Holds& holds) {
        // libclang lists no bases for the instance of a template: a library
        // template's arguments stand in for them below.
        forEachChild(declaration, [&](CXCursor child) {
            if (clang_getCursorKind(child) == CXCursor_CXXBaseSpecifier)
                walk(clang_getCursorType(child), nullptr, "", holds);
        });
        forEachField(record, [&](CXCursor field) {
            const std::string name = kind.own ? text(clang_getCursorSpelling(field)) : "";
            walk(clang_getCursorType(field), nullptr, name, holds);
        });
        if (kind.own) return;
        walkArguments(record, nullptr, holds);
        // Named by the outermost library type, as the member declares it.
        holds.nameAt("", spelling(record), false);
    });
}

// A record of the own folders that this unit declares but does not define.
// The instance of a template that nothing instantiated holds what the
// template's members hold for its arguments; any other record holds what its
// definition says, which may lie in another unit.
void ClassReader::walkIncomplete(CXType record, CXCursor declaration, const std::string& path,
                                 Holds& out) {
    const CXCursor pattern = clang_getSpecializedCursorTemplate(declaration);
    if (!clang_Cursor_isNull(pattern)) {
        once(usr(declaration), path, out,
             [&](Holds& holds) { walkPattern(pattern, bind(pattern, record, nullptr), holds); });
        return;
    }
    reachDeclared(declaration, path, out);
}

void ClassReader::reachDeclared(CXCursor declaration, const std::string& path, Holds& out) {
    Reach reach;
    reach.path = path;
    reach.usr = usr(declaration);
    reach.name = qualifiedName(declaration);
    const auto [file, line] = place(declaration);
    reach.declaredAt = file + ":" + std::to_string(line);
    out.add(reach);
}

// A use of a template that depends on the parameters of the one being read.
void ClassReader::walkDependent(CXType instance, const std::string& name, const Bindings* bindings,
                                const std::string& path, Holds& out) {
    const CXCursor pattern = clang_getTypeDeclaration(instance);
    if (clang_getCursorKind(pattern) != CXCursor_ClassTemplate) return;
    const Kind& kind = classify(pattern);
    if (kind.soundHolder || kind.engine || kind.resource) return;
    Holds inside;
    if (kind.own) {
        walkPattern(pattern, bind(pattern, instance, bindings), inside);
    } else {
        walkArguments(instance, bindings, inside);
        inside.nameAt("", name, false);
    }
    out.addWithin(inside, path);
}

// The bases and members of a template of the own folders, for the given
// arguments.
void ClassReader::walkPattern(CXCursor pattern, const Bindings& bindings, Holds& out) {
    const CXCursor definition = clang_getCursorDefinition(pattern);
    // A template that the unit only declares is read nowhere: the audit
    // reports what reaches it as unread.
    if (clang_Cursor_isNull(definition)) {
        reachDeclared(pattern, "", out);
        return;
    }
    // Depends on the arguments: walked anew for each use.
    if (!enter("pattern:" + usr(definition))) return;
    forEachChild(definition, [&](CXCursor child) {
        const CXCursorKind kind = clang_getCursorKind(child);
        if (kind == CXCursor_CXXBaseSpecifier) {
            walk(clang_getCursorType(child), &bindings, "", out);
        } else if (kind == CXCursor_FieldDecl) {
            walk(clang_getCursorType(child), &bindings, text(clang_getCursorSpelling(child)), out);
        }
    });
    leave();
}

// The template arguments of a library type: an engine object named there is
// held through the library's own pointer unless a member of the record keeps
// it by value (an array), and a function signature is read as what a
// std::function that gives or takes an engine object may keep.
void ClassReader::walkArguments(CXType instance, const Bindings* bindings, Holds& out) {
    const int count = clang_Type_getNumTemplateArguments(instance);
    for (int i = 0; i < count; ++i) {
        const CXType written = clang_Type_getTemplateArgumentAsType(instance, i);
        if (written.kind == CXType_Invalid) continue;
        const auto [argument, scope] = resolve(written, bindings);
        const auto element = resolve(withoutArrays(argument), scope).first;
        if (isEngineObject(element, false) && !keepsByValue(instance, argument)) {
            out.add(Hold{"", ""});
        } else if (isFunction(argument)) {
            walkSignature(argument, scope, out);
        } else {
            walk(argument, scope, "", out);
        }
    }
}

void ClassReader::walkSignature(CXType function, const Bindings* bindings, Holds& out) {
    walk(clang_getResultType(function), bindings, "", out);
    const int count = clang_getNumArgTypes(function);
    for (int i = 0; i < count; ++i) walk(clang_getArgType(function, i), bindings, "", out);
}

std::pair<CXType, const ClassReader::Bindings*> ClassReader::resolve(CXType type,
                                                                     const Bindings* bindings) {
    CXType canonical = clang_getCanonicalType(type);
    while (bindings && isParameter(canonical)) {
        const auto bound = bindings->types.find(parameterKey(canonical));
        if (bound == bindings->types.end()) return {canonical, nullptr};
        canonical = clang_getCanonicalType(bound->second.first);
        bindings = bound->second.second;
    }
    return {canonical, bindings};
}

ClassReader::Bindings ClassReader::bind(CXCursor pattern, CXType instance,
                                        const Bindings* bindings) {
    Bindings bound;
    int index = 0;
    forEachChild(pattern, [&](CXCursor child) {
        const CXCursorKind kind = clang_getCursorKind(child);
        if (!isTemplateParameter(kind)) return;
        const CXType argument = clang_Type_getTemplateArgumentAsType(instance, index++);
        if (kind != CXCursor_TemplateTypeParameter || argument.kind == CXType_Invalid) return;
        const CXType parameter = clang_getCanonicalType(clang_getCursorType(child));
        bound.types[parameterKey(parameter)] = {argument, bindings};
    });
    return bound;
}

// The spelling without qualifiers, which do not change what is held.
std::string ClassReader::parameterKey(CXType canonical) {
    std::string key = spelling(canonical);
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const std::string qualifier : {"const ", "volatile ", "restrict "}) {
            if (key.rfind(qualifier, 0) == 0) {
                key.erase(0, qualifier.size());
                stripped = true;
            }
        }
    }
    return key;
}

bool ClassReader::isParameter(CXType canonical) {
    return canonical.kind == CXType_Unexposed &&
           parameterKey(canonical).rfind("type-parameter-", 0) == 0;
}

// Whether a member of record has the type value, or is an array of it.
bool ClassReader::keepsByValue(CXType record, CXType value) {
    bool kept = false;
    forEachField(record, [&](CXCursor field) {
        const CXType type = withoutArrays(clang_getCanonicalType(clang_getCursorType(field)));
        kept |= clang_equalTypes(type, withoutArrays(value)) != 0;
    });
    return kept;
}

CXType ClassReader::withoutArrays(CXType type) {
    while (clang_getArrayElementType(type).kind != CXType_Invalid)
        type = clang_getCanonicalType(clang_getArrayElementType(type));
    return type;
}

bool ClassReader::isFunction(CXType type) {
    return type.kind == CXType_FunctionProto || type.kind == CXType_FunctionNoProto;
}

std::string ClassReader::spell(CXType type, CXType canonical) {
    const std::string resolved = spelling(canonical);
    return resolved.find("type-parameter-") == std::string::npos ? resolved : spelling(type);
}

bool ClassReader::isEngineObject(CXType canonical, bool withSoundHolders) {
    CXCursor declaration;
    if (canonical.kind == CXType_Record) {
        declaration = definitionOf(canonical);
    } else if (canonical.kind == CXType_Unexposed) {
        declaration = clang_getTypeDeclaration(canonical);
        if (clang_getCursorKind(declaration) != CXCursor_ClassTemplate) return false;
    } else {
        return false;
    }
    const Kind& kind = classify(declaration);
    return kind.link && !kind.resource &&
           (withSoundHolders || !(kind.soundHolder || kind.derivesSoundHolder));
}

const ClassReader::Kind& ClassReader::classify(CXCursor record) {
    const std::string key = usr(record);
    const auto known = _kinds.find(key);
    if (known != _kinds.end()) return known->second;
    Kind kind;
    // A template's instance is named, and derives, as its template.
    CXCursor pattern = clang_getSpecializedCursorTemplate(record);
    if (clang_Cursor_isNull(pattern)) pattern = record;
    kind.name = qualifiedName(pattern);
    kind.engine = kind.name == "JexBase";
    kind.link = kind.name == "BasicLink";
    kind.resource = _resourceKinds.count(kind.name) != 0;
    kind.soundHolder = kSoundHolders.count(kind.name) != 0;
    kind.own = isOwn(record);
    forEachChild(pattern, [&](CXCursor child) {
        if (clang_getCursorKind(child) != CXCursor_CXXBaseSpecifier) return;
        const CXCursor base = definitionOf(clang_getCursorType(child));
        if (clang_Cursor_isNull(base) || usr(base) == key) return;
        const Kind& baseKind = classify(base);
        kind.engine |= baseKind.engine;
        kind.link |= baseKind.link;
        kind.resource |= baseKind.resource;
        kind.derivesSoundHolder |= baseKind.soundHolder || baseKind.derivesSoundHolder;
    });
    return _kinds.emplace(key, kind).first->second;
}

bool ClassReader::isOwn(CXCursor cursor) {
    return _ownFolders.contains(place(cursor).first);
}

template <class Compute>
void ClassReader::once(const std::string& key, const std::string& path, Holds& out,
                       Compute compute) {
    const auto walked = _walked.find(key);
    if (walked != _walked.end()) {
        out.addWithin(walked->second, path);
        return;
    }
    if (!enter(key)) return;
    Holds holds;
    compute(holds);
    if (!leave()) _walked.emplace(key, holds);
    out.addWithin(holds, path);
}

bool ClassReader::enter(const std::string& key) {
    for (size_t i = 0; i < _walking.size(); ++i) {
        if (_walking[i].first != key) continue;
        // What the values walked inside the repeated one found is not whole.
        for (size_t j = i + 1; j < _walking.size(); ++j) _walking[j].second = true;
        return false;
    }
    _walking.emplace_back(key, false);
    return true;
}

bool ClassReader::leave() {
    const bool cut = _walking.back().second;
    _walking.pop_back();
    return cut;
}

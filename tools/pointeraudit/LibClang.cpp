/*
 * Turns libclang's C interface into std::string results and std::function callbacks, so that
 * callers handle neither string disposal nor visitor signatures. Strings from the library pass
 * through text, which frees them. The place of a cursor goes through path, so file names from
 * either function have the same form and can be compared.
 */
#include "LibClang.h"

namespace libclang {

std::string text(CXString string) {
    // The characters belong to string, so they are copied before it is disposed. A null pointer
    // becomes an empty result, since std::string cannot be built from null.
    const char* chars = clang_getCString(string);
    std::string result = chars ? chars : "";
    clang_disposeString(string);
    return result;
}

void forEachChild(CXCursor parent, const std::function<void(CXCursor)>& visit) {
    // The C visitor cannot capture anything, so the address of visit travels as client data and is
    // cast back inside.
    clang_visitChildren(
        parent,
        [](CXCursor child, CXCursor, CXClientData data) {
            (*static_cast<const std::function<void(CXCursor)>*>(data))(child);
            // Continue, unlike Recurse, keeps the visit to direct children.
            return CXChildVisit_Continue;
        },
        const_cast<std::function<void(CXCursor)>*>(&visit));
}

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

CXCursor definitionOf(CXType type) {
    // The canonical type sees through typedefs, so an alias leads to the record it stands for.
    const CXCursor declaration = clang_getTypeDeclaration(clang_getCanonicalType(type));
    const CXCursor definition = clang_getCursorDefinition(declaration);
    return clang_Cursor_isNull(definition) ? declaration : definition;
}

std::string usr(CXCursor cursor) {
    std::string result = text(clang_getCursorUSR(cursor));
    if (result.empty()) {
        const auto [file, line] = place(cursor);
        unsigned column = 0;
        clang_getSpellingLocation(clang_getCursorLocation(cursor), nullptr, nullptr, &column,
                                  nullptr);
        // The column tells apart two records that begin on the same line.
        result = file + ":" + std::to_string(line) + ":" + std::to_string(column);
    }
    return result;
}

std::string qualifiedName(CXCursor cursor) {
    std::string name = text(clang_getCursorSpelling(cursor));
    for (CXCursor parent = clang_getCursorSemanticParent(cursor);
         !clang_Cursor_isNull(parent) && clang_getCursorKind(parent) != CXCursor_TranslationUnit;
         parent = clang_getCursorSemanticParent(parent)) {
        const std::string outer = text(clang_getCursorSpelling(parent));
        // Scopes are put in front from the inside out: C becomes B::C, then A::B::C.
        if (!outer.empty()) name = outer + "::" + name;
    }
    return name;
}

std::string spelling(CXType type) {
    return text(clang_getTypeSpelling(type));
}

std::pair<std::string, unsigned> place(CXCursor cursor) {
    CXFile file = nullptr;
    unsigned line = 0;
    // A cursor outside any file leaves file null, which gives an empty path.
    clang_getExpansionLocation(clang_getCursorLocation(cursor), &file, &line, nullptr, nullptr);
    return {file ? path(file) : "", line};
}

std::string path(CXFile file) {
    std::string result = text(clang_File_tryGetRealPathName(file));
    return result.empty() ? text(clang_getFileName(file)) : result;
}

}  // namespace libclang

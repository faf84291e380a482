#pragma once

#include <clang-c/Index.h>

#include <functional>
#include <string>
#include <utility>

// Small conveniences over libclang's C interface, shared by the parts of the
// audit.
namespace libclang {

// The text of a libclang string, which it disposes.
std::string text(CXString string);

// Calls visit on each child of parent.
void forEachChild(CXCursor parent, const std::function<void(CXCursor)>& visit);

// Calls visit on each non-static data member of a complete record type,
// unnamed ones (anonymous structs and unions) included.
void forEachField(CXType record, const std::function<void(CXCursor)>& visit);

bool isRecordCursor(CXCursor cursor);

// The definition of the type's declaration, or the declaration when the
// unit defines it nowhere.
CXCursor definitionOf(CXType type);

// A name that is the same in every unit: the USR, or for an unnamed record,
// its place.
std::string usr(CXCursor cursor);

// The name with its enclosing classes and named namespaces.
std::string qualifiedName(CXCursor cursor);

std::string spelling(CXType type);

// The file (its real path where there is one) and line a cursor is
// expanded at.
std::pair<std::string, unsigned> place(CXCursor cursor);

// The real path of a file where there is one, else its name.
std::string path(CXFile file);

}  // namespace libclang

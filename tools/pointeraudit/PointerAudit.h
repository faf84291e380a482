#pragma once

#include <set>
#include <string>
#include <vector>

// Reads translation units through clang's own syntax tree (libclang) and
// lists every plain hold of an engine object by a data member of an engine
// class (JexBase and what derives from it): any hold other than through the
// engine's self-clearing or owning references. See ClassReader for the forms
// it reads. A record that a unit only declares is read where another unit
// defines it, and code that the preprocessor skips under the build's
// arguments is read with NDEBUG set the other way; what no reading can see
// is an error.
class PointerAudit {
public:
    struct Options {
        // A translation unit: its path, and its text when it is not read
        // from the disk.
        struct Source {
            std::string path;
            std::string text;
        };
        // The translation units to parse, one after the other, and the
        // compiler's arguments for each, without the compiler, the source
        // and the output. A class that several of them define is read once.
        std::vector<Source> sources;
        // Sources parsed only when one defines, by the text of its name, a
        // record of the own folders that a member reaches and that no unit
        // parsed so far defines (a class's private part, which its header
        // only declares).
        std::vector<std::string> definingSources;
        std::vector<std::string> arguments;
        // The folders whose classes are checked and whose records are read
        // member by member; every other record is read by its template
        // arguments alone.
        std::vector<std::string> ownFolders;
        // Engine classes that are resources, not objects of the network's
        // trees: they are neither checked nor counted as held objects.
        std::set<std::string> resourceKinds;
    };

    struct Finding {
        std::string file;
        unsigned line = 0;
        // "Class::member", with ".part" for each named member of a struct,
        // union or template of the own folders that the member reaches the
        // engine object through. A member that holds several has a finding
        // for each.
        std::string member;
        // The type the engine object is held by, as the compiler spells it.
        std::string heldBy;
    };

    explicit PointerAudit(const Options& options);

    // "FILE:LINE: Class::member holds by TYPE".
    static std::string describe(const Finding& finding);

    // The parses' errors, records that a member reaches and no source
    // defines, and code that no reading sees: while there are any, the
    // findings are not complete.
    const std::vector<std::string>& errors() const { return _errors; }
    const std::vector<Finding>& findings() const { return _findings; }
    // The engine classes defined in the own folders, checked or not.
    size_t engineClassCount() const { return _engineClassCount; }

private:
    std::vector<std::string> _errors;
    std::vector<Finding> _findings;
    size_t _engineClassCount = 0;
};

// The arguments that the build's compile database (CMAKE_EXPORT_COMPILE_COMMANDS)
// gives the first source under folder, without the compiler, that source and
// its output; empty when the database lists none.
std::vector<std::string> compileArgumentsFor(const std::string& buildDir,
                                             const std::string& folder);

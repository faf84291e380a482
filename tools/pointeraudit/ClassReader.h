#pragma once

#include <clang-c/Index.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Holds.h"
#include "OwnFolders.h"

// Reads the classes of the own folders in one translation unit: for each
// data member of an engine class (JexBase and what derives from it), what it
// holds, and for each record of the own folders what a value of it holds.
// What a member holds is read from its type as the compiler resolves it:
// through aliases, qualifiers, pointers, references, arrays, function
// signatures, the template arguments of library types (containers, smart
// pointers, std::function), the bases and members of the project's own
// records, named or not, and the members of the project's own templates for
// the arguments they are named with, instantiated or not.
class ClassReader {
public:
    // configuration names the compiler arguments the unit was parsed with:
    // a class is checked once per configuration.
    ClassReader(const std::set<std::string>& resourceKinds, OwnFolders& ownFolders,
                const std::string& configuration, Reading& reading);

    void read(CXTranslationUnit unit);

private:
    // What a record is to the audit.
    struct Kind {
        std::string name;
        // Derived from JexBase, or JexBase itself.
        bool engine = false;
        // A node of the engine's intrusive trees and lists (BasicLink or
        // what derives from it): every engine object is one.
        bool link = false;
        bool resource = false;
        // One of the engine's sound holders, which hold nothing plainly.
        bool soundHolder = false;
        // Derived from one: a reference that clears itself, whose class may
        // add members of its own.
        bool derivesSoundHolder = false;
        // Defined in one of the own folders.
        bool own = false;
    };

    // The arguments a use of a template gives its type parameters, each
    // read with the bindings of the place that named it. Keyed by the
    // parameter's canonical spelling ("type-parameter-0-0").
    struct Bindings {
        std::map<std::string, std::pair<CXType, const Bindings*>> types;
    };

    void visitDeclarations(CXCursor parent);
    void describe(CXCursor record);
    void checkClass(CXCursor record);
    void checkMembers(CXCursor record, const std::string& className);

    void walk(CXType type, const Bindings* bindings, const std::string& path, Holds& out);
    void walkRecord(CXType record, const std::string& path, Holds& out);
    void walkIncomplete(CXType record, CXCursor declaration, const std::string& path, Holds& out);
    // What a record of the own folders holds where this unit does not show
    // its definition: known once the reading is whole.
    void reachDeclared(CXCursor declaration, const std::string& path, Holds& out);
    void walkDependent(CXType instance, const std::string& name, const Bindings* bindings,
                       const std::string& path, Holds& out);
    void walkPattern(CXCursor pattern, const Bindings& bindings, Holds& out);
    void walkArguments(CXType instance, const Bindings* bindings, Holds& out);
    void walkSignature(CXType function, const Bindings* bindings, Holds& out);

    // The type with every bound template parameter replaced, and the
    // bindings it is read with from there on.
    static std::pair<CXType, const Bindings*> resolve(CXType type, const Bindings* bindings);
    static Bindings bind(CXCursor pattern, CXType instance, const Bindings* bindings);
    static std::string parameterKey(CXType canonical);
    static bool isParameter(CXType canonical);
    static bool keepsByValue(CXType record, CXType value);
    static CXType withoutArrays(CXType type);
    static bool isFunction(CXType type);
    // The canonical spelling, or the declared one where the canonical one
    // shows template parameters.
    static std::string spell(CXType type, CXType canonical);

    // An engine object that a pointer holds: a node of the engine's trees or
    // lists that is no resource (a sound holder counts only when asked).
    bool isEngineObject(CXType canonical, bool withSoundHolders);
    const Kind& classify(CXCursor record);
    bool isOwn(CXCursor cursor);

    // Walks the value keyed by key once per unit, through compute, unless
    // it is being walked already (a record that holds itself).
    template <class Compute>
    void once(const std::string& key, const std::string& path, Holds& out, Compute compute);
    // Marks a value as being walked; false when it is already, which cuts
    // short what was found inside that walk.
    bool enter(const std::string& key);
    // Ends the innermost walk; true when what it found was cut short.
    bool leave();

    const std::set<std::string>& _resourceKinds;
    OwnFolders& _ownFolders;
    const std::string _configuration;
    Reading& _reading;
    std::map<std::string, Kind> _kinds;
    // What the records walked so far hold, by USR.
    std::map<std::string, Holds> _walked;
    // The values being walked, and whether what was found below one of them
    // is cut short by a value that holds itself.
    std::vector<std::pair<std::string, bool>> _walking;
};

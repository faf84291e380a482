#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// What the reading of the translation units gathers, and what the audit
// resolves once all are read: a record that one unit only declares may be
// defined in another.

// A plain hold of an engine object: the path of named parts it lies in
// ("part.inner", empty for the value itself) and the type that holds it.
struct Hold {
    std::string path;
    std::string heldBy;
};

// A record of the own folders that a value reaches while the unit that reads
// the value only declares it (a private implementation defined in a source,
// or a class the unit knows by name alone). What it holds is known once some
// unit defines it.
struct Reach {
    std::string path;
    std::string usr;
    // Its qualified name, and where the unit declared it.
    std::string name;
    std::string declaredAt;
    // The type that leads to it, which holds it if it is an engine object.
    std::string heldBy;
    // Reached through a pointer or reference, which holds even a sound holder.
    bool bThroughPointer = false;
};

// What a value holds.
struct Holds {
    std::vector<Hold> holds;
    std::vector<Reach> reaches;

    // One hold per path; the first one found names it.
    void add(const Hold& hold);
    void add(const Reach& reach);
    // What inside holds, with prefix before each path.
    void addWithin(const Holds& inside, const std::string& prefix);
    // Names every hold and reach at path by the type that leads to it (a
    // pointer when bPointer): the outermost type of a declaration names
    // what it holds directly.
    void nameAt(const std::string& path, const std::string& heldBy, bool bPointer);
};

// "part.inner" from a part and what lies inside it; an unnamed part adds no
// name.
std::string joinPath(const std::string& part, const std::string& inside);

// What the audit knows of a record of the own folders from its definition.
struct RecordFacts {
    // Derived from BasicLink (every engine object is one) and no resource: a
    // pointer to it holds an engine object.
    bool bLink = false;
    // A reference that clears itself, which holds its object soundly unless
    // a pointer holds the reference itself.
    bool bSoundHolder = false;
    // What a value of the record holds, its paths from the record; merged
    // over every reading of it.
    Holds holds;
};

// A data member of an engine class and what it holds, its paths starting at
// the member's name.
struct MemberHolds {
    std::string file;
    unsigned line = 0;
    std::string className;
    Holds holds;
};

struct Reading {
    std::vector<MemberHolds> members;
    // The own records defined so far, by USR.
    std::map<std::string, RecordFacts> records;
    std::set<std::string> engineClasses;
    // What each reading configuration has read: classes checked and records
    // described, by configuration and USR.
    std::set<std::string> checked;
    std::set<std::string> described;
};

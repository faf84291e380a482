// No engine object keeps a plain pointer to another engine object: a message
// from a server can release or delete the other one while the first goes
// on, and a plain pointer would then lead into freed memory. Such members are
// references that clear themselves (ObjectRefTo) or, for what an object owns
// outside the tree, owning references (OwningRefTo). This test reads the
// sources of the four libraries and fails on a member of an engine class that
// is a plain pointer (alone, in an array or in a standard container) to an
// engine class, except for the few kinds listed below with their reasons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/LibrarySources.h"

namespace fs = std::filesystem;

namespace {

// Resources: the resource manager keeps them for the whole program, or a
// drawable that made its own skin deletes it with itself; no message can
// name one. Members of these classes point at their own parts.
const std::set<std::string> kResourceKinds = {"Texture", "Skin",        "FontQuad",
                                              "Sound",   "SoundStream", "MixerOGG"};

// Folders whose classes no network role ever holds: the network layer's own
// hosts, nodes and connections, which point at their host, their connection
// and their role's root (which the role keeps until it goes), and the menu
// screens, which live on the screen stack, outside every role's object tree,
// where no message can name or release anything.
const std::vector<std::string> kOutsideEveryRole = {"project_jex/src/net/", "project_menu/src/",
                                                    "project_top/src/session/"};

// Single members, each with its reason.
const std::map<std::string, std::string> kExceptedMembers = {
    // The mark of a held object: only the holder's owning reference sets it,
    // and clears it before the holder goes.
    {"JexBase::heldOutsideTreeBy", "cleared by the holder's owning reference"},
    // Nothing in the engine or the game sets a delegate.
    {"JexBase::_eventDelegate", "set by no code"},
    // The node a message came from: the network layer releases a node's
    // messages with the node.
    {"Packet::node", "released with its node"},
    // A property shows and edits one field of a live object, for as long as
    // the caller looks at that object.
    {"SlotPointerProperty::_object", "a momentary view of a field"},
    // The session's fixed parts: the root refuses every call that would
    // release or move them (MyRootObject::keepsWithin), and they go only
    // with the controller and the root that point at them.
    {"MyRootObject::gameController", "kept for the session"},
    {"MyRootObject::playerInfoList", "kept for the session"},
    {"GameController::background", "kept for the session"},
    {"GameController::playField", "kept for the session"},
    {"GameController::hud", "kept for the session"},
    {"GameController::enemyShotLayer", "kept for the session"},
    {"GameController::collectibleLayer", "kept for the session"},
    {"GameController::lowEffectLayer", "kept for the session"},
    {"GameController::waveLayer", "kept for the session"},
    {"GameController::playerShotLayer", "kept for the session"},
    {"GameController::midEffectLayer", "kept for the session"},
    {"GameController::shipLayer", "kept for the session"},
    {"GameController::topEffectLayer", "kept for the session"},
};

struct ClassInfo {
    std::string file;
    std::set<std::string> bases;
    // The body with comments and literals blanked.
    std::string body;
    // Where the body starts in its file, for line numbers.
    size_t bodyOffset = 0;
    std::string text;
};

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Comments and the insides of string and character literals become blanks,
// so that positions and line numbers stay.
std::string blankCommentsAndLiterals(const std::string& source) {
    std::string out = source;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            const size_t end = out.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n') out[i] = ' ';
            --i;
        } else if (out[i] == '"' || out[i] == '\'') {
            const char quote = out[i];
            for (++i; i < out.size() && out[i] != quote; ++i) {
                if (out[i] == '\\') out[i++] = ' ';
                if (i < out.size() && out[i] != '\n') out[i] = ' ';
            }
        }
    }
    return out;
}

// The text between the brace at open and its partner.
size_t matchingBrace(const std::string& text, size_t open) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return i;
    }
    return text.size();
}

std::string lastName(std::string type) {
    const size_t angle = type.find('<');
    if (angle != std::string::npos) type.erase(angle);
    const size_t colons = type.rfind("::");
    if (colons != std::string::npos) type.erase(0, colons + 2);
    return type;
}

std::set<std::string> baseNames(const std::string& list) {
    std::set<std::string> bases;
    static const std::regex word("\\b(?:public|protected|private|virtual)\\b");
    std::string plain = std::regex_replace(list, word, " ");
    int depth = 0;
    std::string current;
    for (char c : plain + ",") {
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (c == ',' && depth == 0) {
            static const std::regex name("^\\s*([\\w:]+(?:<.*>)?)\\s*$");
            std::smatch m;
            if (std::regex_match(current, m, name)) bases.insert(lastName(m[1].str()));
            current.clear();
        } else {
            current += c;
        }
    }
    return bases;
}

// The classes of a source tree: every class or struct with a body in the
// .h and .cpp files under each of its project_*/src folders.
class SourceTree {
public:
    explicit SourceTree(const fs::path& root) : _root(root) {
        for (const fs::path& source : librarySources(root)) readClasses(source);
        findEngineClasses();
    }

    // Each forbidden member as "FILE:LINE: CLASS::MEMBER (TYPE*)".
    std::vector<std::string> plainPointerMembers() const {
        std::vector<std::string> found;
        for (const auto& [name, info] : _classes) {
            if (!isEngineClass(name) || isResourceKind(name) || isOutsideEveryRole(info.file))
                continue;
            checkMembers(name, info, found);
        }
        return found;
    }

    size_t engineClassCount() const { return _engine.size(); }

private:
    void readClasses(const fs::path& path) {
        const std::string text = read(path);
        const std::string plain = blankCommentsAndLiterals(text);
        static const std::regex head(
            "\\b(enum\\s+)?(class|struct)\\s+(\\w+)(\\s+final)?\\s*(:\\s*([^{;()]*))?\\{");
        const std::string file = fs::relative(path, _root).generic_string();
        for (auto it = std::sregex_iterator(plain.begin(), plain.end(), head);
             it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            if (m[1].matched) continue;
            const size_t open = static_cast<size_t>(m.position(0) + m.length(0) - 1);
            const size_t close = matchingBrace(plain, open);
            ClassInfo info;
            info.file = file;
            info.bases = baseNames(m[6].str());
            info.body = plain.substr(open + 1, close - open - 1);
            info.bodyOffset = open + 1;
            info.text = text;
            _classes.emplace(m[3].str(), std::move(info));
        }
    }

    void findEngineClasses() {
        _engine = {"JexBase"};
        _resources = kResourceKinds;
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [name, info] : _classes) {
                for (const std::string& base : info.bases) {
                    if (_engine.count(base) && _engine.insert(name).second) grew = true;
                    if (_resources.count(base) && _resources.insert(name).second) grew = true;
                }
            }
        }
    }

    bool isEngineClass(const std::string& name) const { return _engine.count(name) != 0; }
    bool isResourceKind(const std::string& name) const { return _resources.count(name) != 0; }

    static bool isOutsideEveryRole(const std::string& file) {
        for (const std::string& folder : kOutsideEveryRole) {
            if (file.rfind(folder, 0) == 0) return true;
        }
        return false;
    }

    // A statement of a class body and where each of its characters stands
    // in the body.
    struct Statement {
        std::string text;
        std::vector<size_t> at;
    };

    // The body's own statements, with nested blocks (inline functions,
    // nested classes, brace initialisers) cut out.
    static std::vector<Statement> statements(const std::string& body) {
        std::vector<Statement> found;
        Statement current;
        int depth = 0;
        for (size_t i = 0; i < body.size(); ++i) {
            const char c = body[i];
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                // An inline function's body ends its statement.
                if (--depth == 0 && current.text.find('(') != std::string::npos) current = {};
            } else if (depth == 0 && c == ';') {
                found.push_back(std::move(current));
                current = {};
            } else if (depth == 0) {
                current.text += c;
                current.at.push_back(i);
            }
        }
        return found;
    }

    void checkMembers(const std::string& holder, const ClassInfo& info,
                      std::vector<std::string>& found) const {
        static const std::regex access("\\b(public|protected|private)\\s*:");
        static const std::regex plainPointer(
            "^\\s*(?:(?:static|mutable|inline)\\s+)*(?:const\\s+)?([\\w:]+)\\s*\\*\\s*(?:const\\s+)"
            "?"
            "(\\w+)\\s*(?:\\[[^\\]]*\\])?\\s*(?:=[\\s\\S]*)?$");
        static const std::regex container(
            "^\\s*(?:(?:static|mutable|inline)\\s+)*(?:const\\s+)?std::\\w+<([\\s\\S]*)>\\s*(\\w+)"
            "\\s*"
            "(?:=[\\s\\S]*)?$");
        static const std::regex pointerInside("([\\w:]+)\\s*\\*");
        for (const Statement& raw : statements(info.body)) {
            const std::string statement = std::regex_replace(raw.text, access, "       ");
            if (statement.find('(') != std::string::npos) continue;
            std::smatch m;
            std::vector<std::string> types;
            std::string member;
            if (std::regex_match(statement, m, plainPointer)) {
                types.push_back(lastName(m[1].str()));
                member = m[2].str();
            } else if (std::regex_match(statement, m, container)) {
                member = m[2].str();
                const std::string arguments = m[1].str();
                for (auto it =
                         std::sregex_iterator(arguments.begin(), arguments.end(), pointerInside);
                     it != std::sregex_iterator(); ++it) {
                    types.push_back(lastName((*it)[1].str()));
                }
            }
            for (const std::string& type : types) {
                if (!isEngineClass(type) || isResourceKind(type)) continue;
                const std::string name = holder + "::" + member;
                if (kExceptedMembers.count(name)) continue;
                std::smatch place;
                std::regex_search(raw.text, place, std::regex("\\b" + member + "\\b"));
                const size_t at = info.bodyOffset + raw.at[static_cast<size_t>(place.position(0))];
                const long line = 1 + std::count(info.text.begin(), info.text.begin() + at, '\n');
                found.push_back(info.file + ":" + std::to_string(line) + ": " + name + " (" + type +
                                "*)");
            }
        }
    }

    fs::path _root;
    std::multimap<std::string, ClassInfo> _classes;
    std::set<std::string> _engine;
    std::set<std::string> _resources;
};

std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

TEST(ObjectPointerAudit, NoEngineObjectKeepsAPlainPointerToAnother) {
    const SourceTree tree(ZRK_SOURCE_ROOT);
    // The reading found the engine's classes at all.
    ASSERT_GT(tree.engineClassCount(), 200u);
    const std::vector<std::string> found = tree.plainPointerMembers();
    EXPECT_TRUE(found.empty())
        << "Plain pointers to engine objects, which a server's message can release while "
           "their holder goes on (use ObjectRefTo, or OwningRefTo for what the holder owns "
           "outside the tree):\n"
        << listed(found);
}

// A small tree with one plain pointer of each form the audit must see, and
// the forms it must let pass.
TEST(ObjectPointerAudit, FindsEveryFormOfPlainPointerInAFixture) {
    const fs::path root =
        fs::temp_directory_path() / ("zrk-pointer-audit-" + std::to_string(::getpid()));
    fs::create_directories(root / "project_game/src/world");
    fs::create_directories(root / "project_menu/src/screens");
    {
        std::ofstream(root / "project_game/src/world/Objects.h") << R"(
class JexBase { public: virtual ~JexBase(); };
class Texture : public JexBase {};
class Renderable : public JexBase {};
class Plain {};
// class Commented : public JexBase { Renderable* _hidden; };
template <class T> class ObjectRefTo {};
class Holder final : public Renderable {
public:
    bool hasFlare() const { return _flare != nullptr; }
    Renderable* _flare = nullptr;
    const char* _name = "Renderable* _inALiteral;";
    Texture* _texture;
    Plain* _plain;
    ObjectRefTo<Renderable> _reference{this};
    Renderable* _parts[3] = {};
    std::vector<Renderable*> _list;
    void use(Renderable* argument);
private:
    struct Inner : public JexBase { JexBase* _up; };
};
enum class Kind : int { A, B };
)";
        std::ofstream(root / "project_menu/src/screens/Screen.h") << R"(
class Screen : public Renderable { Renderable* _button; };
)";
    }
    const SourceTree tree(root);
    const std::vector<std::string> expected = {
        "project_game/src/world/Objects.h:11: Holder::_flare (Renderable*)",
        "project_game/src/world/Objects.h:16: Holder::_parts (Renderable*)",
        "project_game/src/world/Objects.h:17: Holder::_list (Renderable*)",
        "project_game/src/world/Objects.h:20: Inner::_up (JexBase*)",
    };
    std::vector<std::string> found = tree.plainPointerMembers();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(expected, found) << listed(found);
    fs::remove_all(root);
}

}  // namespace

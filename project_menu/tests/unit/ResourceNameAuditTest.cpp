#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/LibrarySources.h"
#include "support/LoaderFixture.h"
#include "support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

// The literal resource names that the program's sources find with a
// must-exist lookup (the index's own or the typed one): passed to it
// directly, through a helper that hands its parameter on to it, through a
// local name, or through a table of names.
class NameScanner {
public:
    explicit NameScanner(const fs::path& root) {
        for (const fs::path& source : librarySources(root)) _sources.push_back(readFile(source));
        findHelpers();
        for (const std::string& source : _sources) scan(source);
    }

    size_t sourceCount() const { return _sources.size(); }
    const std::set<std::string>& names() const { return _names; }

private:
    static std::vector<std::string> literalsIn(const std::string& text) {
        static const std::regex literal("\"([^\"\\\\]*)\"");
        std::vector<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            found.push_back((*it)[1].str());
        return found;
    }

    // The arguments of the call whose opening bracket is at the position.
    static std::vector<std::string> argumentsAt(const std::string& source, size_t open) {
        std::vector<std::string> arguments(1);
        int depth = 0;
        bool bInText = false;
        for (size_t i = open + 1; i < source.size(); ++i) {
            const char c = source[i];
            if (bInText) {
                if (c == '\\') {
                    arguments.back() += source[i++];
                } else if (c == '"') {
                    bInText = false;
                }
            } else if (c == '"') {
                bInText = true;
            } else if (c == '(' || c == '[' || c == '{') {
                ++depth;
            } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
                --depth;
            } else if (c == ')') {
                return arguments;
            } else if (c == ',' && depth == 0) {
                arguments.emplace_back();
                continue;
            }
            arguments.back() += c;
        }
        return arguments;
    }

    static std::string trimmed(const std::string& text) {
        const size_t first = text.find_first_not_of(" \t\r\n");
        const size_t last = text.find_last_not_of(" \t\r\n");
        return first == std::string::npos ? "" : text.substr(first, last - first + 1);
    }

    // Functions whose body hands one of their parameters to the must-exist
    // lookup, with that parameter's position.
    void findHelpers() {
        static const std::regex helper(
            "\\b(\\w+)\\(([^()]*)\\)\\s*(?:const\\s*)?\\{[^{}]*?"
            "(?:->find\\((\\w+), true\\)|findResource<\\w+>\\((\\w+)\\))");
        for (const std::string& source : _sources) {
            for (std::sregex_iterator it(source.begin(), source.end(), helper), end; it != end;
                 ++it) {
                const std::vector<std::string> parameters =
                    argumentsAt("(" + (*it)[2].str() + ")", 0);
                for (size_t i = 0; i < parameters.size(); ++i) {
                    const std::string parameter = trimmed(parameters[i]);
                    const std::string name = (*it)[(*it)[3].matched ? 3 : 4].str();
                    if (parameter.size() > name.size() &&
                        parameter.compare(parameter.size() - name.size(), name.size(), name) == 0)
                        _helpers[(*it)[1].str()] = i;
                }
            }
        }
    }

    // The names an argument gives: its literals, those of the table it
    // indexes or of the local name it passes on.
    void addArgument(const std::string& source, const std::string& argument) {
        for (const std::string& name : literalsIn(argument)) _names.insert(name);
        static const std::regex word("^(\\w+)(\\s*\\[.*\\])?$");
        std::smatch match;
        if (!std::regex_match(argument, match, word)) return;
        const std::string variable = match[1].str();
        const std::regex definition(
            "\\b" + variable +
            (match[2].matched ? "\\s*\\[\\]\\s*=\\s*\\{([^;]*)\\};" : "\\s*=\\s*([^;]*);"));
        for (std::sregex_iterator it(source.begin(), source.end(), definition), end; it != end;
             ++it)
            for (const std::string& name : literalsIn((*it)[1].str())) _names.insert(name);
    }

    void scan(const std::string& source) {
        static const std::regex call("\\b(\\w+)(?:<\\w+>)?\\(");
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
            const std::string function = (*it)[1].str();
            const size_t open = size_t(it->position(0) + it->length(0) - 1);
            const std::vector<std::string> arguments = argumentsAt(source, open);
            const bool bMustExist =
                (function == "find" && arguments.size() == 2 && trimmed(arguments[1]) == "true") ||
                (function == "findResource" &&
                 (arguments.size() == 1 || trimmed(arguments[1]) == "true"));
            if (bMustExist) {
                addArgument(source, trimmed(arguments[0]));
                continue;
            }
            const auto helper = _helpers.find(function);
            if (helper != _helpers.end() && helper->second < arguments.size())
                addArgument(source, trimmed(arguments[helper->second]));
        }
    }

    std::vector<std::string> _sources;
    std::map<std::string, size_t> _helpers;
    std::set<std::string> _names;
};

using ResourceNameAuditTest = LoaderFixture;

TEST_F(ResourceNameAuditTest, EveryNameTheSourcesRequireIsRegisteredByTheLoading) {
    const NameScanner scanner(ZRK_SOURCE_ROOT);
    ASSERT_GT(scanner.sourceCount(), 0u);
    // Each way of reaching the lookup is seen: a literal, a helper's
    // argument, a local name and a table of names.
    for (const char* seen : {"mouseClick", "glint:0", "gui-game-button:2", "gui-standard-tab"})
        EXPECT_EQ(scanner.names().count(seen), 1u) << seen;

    loadAll();

    std::string missing;
    for (const std::string& name : scanner.names())
        if (!find(name)) missing += " " + name;
    EXPECT_EQ(missing, "") << "required by the sources but not registered";
}

}  // namespace

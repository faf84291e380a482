/*
 * Exercises an index from names to JexBase pointers: adding, exact lookup, the way back from a
 * pointer to its name, lookup with a class check, and the dump to the console. The index is given
 * the addresses of objects that the test owns, so results are compared as pointers. Misuse that
 * ends in a fatal report is checked by matching the report's text against a regular expression.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Console.h"
#include "core/JexBase.h"
#include "files/ResourceManager.h"
#include "support/EngineScope.h"
#include "support/FatalReport.h"
#include "support/InstalledService.h"

namespace {

class ResourceManagerTest : public ::testing::Test {
protected:
    EngineScope engine;
    JexBase texture;
    JexBase skin;
    ResourceManager index;
};

TEST_F(ResourceManagerTest, FindsByExactNameAndNamesByResource) {
    index.addResource("chickenBody", &texture);
    index.addResource("chickenBody:3", &skin);
    index.addResource("alias", &skin);
    EXPECT_EQ(index.find("chickenBody:3", true), &skin);
    EXPECT_EQ(index.find("ChickenBody:3", false), nullptr);
    EXPECT_EQ(index.find("", false), nullptr);
    // skin has two names. The one added first is expected, although "alias" sorts before it.
    EXPECT_EQ(index.nameOf(reinterpret_cast<uintptr_t>(&skin)), "chickenBody:3");
    EXPECT_EQ(index.nameOf(0), "");
    EXPECT_EQ(index.resourceCount(), 3);

    Console console;
    {
        // dump() writes to the engine's console, so the local one is installed for the length of
        // this block.
        InstalledService installed(engine.engine()._console, console);
        index.dump();
    }
    std::vector<std::string> dumpedLines;
    for (const UString& line : console._lines) dumpedLines.push_back(line.str());
    // Sorted, so that the check does not depend on the order in which dump() walks the index.
    std::sort(dumpedLines.begin(), dumpedLines.end());
    EXPECT_EQ(dumpedLines,
              (std::vector<std::string>{"ResourceManager: alias", "ResourceManager: chickenBody",
                                        "ResourceManager: chickenBody:3"}));
}

TEST_F(ResourceManagerTest, MissingRequiredAndDuplicateNamesAreFatal) {
    index.addResource("sfx/egg.ogg", &texture);
    EXPECT_FATAL(index.find("sfx/egg2.ogg", true),
                 "Error: Could not find resource 'sfx/egg2\\.ogg'\\.\n Function: find\\(\\)");
    EXPECT_FATAL(index.addResource("sfx/egg.ogg", &skin),
                 "Error: Assertion failed\\.\n Statement: map\\.find\\(key\\)==map\\.end\\(\\)\n "
                 "Function: addResource\\(\\)");
}

// A resource class of its own, so that the index holds two classes.
class Jingle : public JexBase {};

TEST_F(ResourceManagerTest, TypedLookUpChecksTheClass) {
    Jingle jingle;
    index.addResource("jingle", &jingle);
    index.addResource("chickenBody", &texture);
    EXPECT_EQ(index.findAs<Jingle>("jingle", true), &jingle);
    EXPECT_EQ(index.findAs<JexBase>("jingle", true), &jingle);
    EXPECT_EQ(index.findAs<Jingle>("missing", false), nullptr);
    // The false excuses a missing name, as two lines above, but not a resource of the wrong class.
    EXPECT_FATAL(index.findAs<Jingle>("chickenBody", false),
                 "Error: The resource 'chickenBody' is a JexBase, which its user cannot take\\.");
    EXPECT_FATAL(index.findAs<Jingle>("missing", true),
                 "Error: Could not find resource 'missing'\\.");
}

}  // namespace

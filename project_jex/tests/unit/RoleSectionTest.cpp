/*
 * Checks that an open RoleSection clears the current role's flag for the other side and puts it
 * back when the section is destroyed. The table pairs a way of opening a section with a kind of
 * role and the flags expected inside. serverOnly and clientOnly stay closed on a role of the other
 * side, while a section built directly from SERVER_SECTION or CLIENT_SECTION opens there too.
 */
#include <gtest/gtest.h>

#include <memory>

#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "support/NetWorld.h"

namespace {

// The current role inside a body that runs on every peer: both side flags
// set, so a section shows which one it clears and restores.
class RoleSectionTest : public testing::Test {
protected:
    // This body runs before the members are destroyed, so the global is cleared while the role it
    // names still exists.
    ~RoleSectionTest() override { THEROLE = nullptr; }

    NetRole& makeCurrent(bool bServer) {
        role = std::make_unique<NetRole>(bServer);
        role->bExecutesOnServer = true;
        role->bExecutesOnClient = true;
        // Set after the assignment above, which destroys the role of the previous case, so that
        // THEROLE ends up naming the new one.
        THEROLE = role.get();
        return *role;
    }

    NetWorld world;
    std::unique_ptr<NetRole> role;
};

struct SectionCase {
    const char* name;
    bool bServer;
    RoleSection (*open)();
    // Where this is false, the section leaves both flags as they were, so both values below are
    // true.
    bool bRuns;
    bool bExecutesOnServerInside;
    bool bExecutesOnClientInside;
};

const SectionCase kCases[] = {
    {"server only, on the server", true, RoleSection::serverOnly, true, true, false},
    {"server only, on a client", false, RoleSection::serverOnly, false, true, true},
    {"client only, on a client", false, RoleSection::clientOnly, true, false, true},
    {"client only, on the server", true, RoleSection::clientOnly, false, true, true},
    {"server section, on a client", false, [] { return RoleSection(RoleSection::SERVER_SECTION); },
     true, true, false},
    {"client section, on the server", true, [] { return RoleSection(RoleSection::CLIENT_SECTION); },
     true, false, true},
};

TEST_F(RoleSectionTest, ClearsOneSideFlagWhileOpenAndRestoresIt) {
    for (const SectionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        NetRole& current = makeCurrent(c.bServer);
        {
            RoleSection section = c.open();
            EXPECT_EQ(c.bRuns, section.runs());
            EXPECT_EQ(c.bExecutesOnServerInside, current.bExecutesOnServer);
            EXPECT_EQ(c.bExecutesOnClientInside, current.bExecutesOnClient);
            {
                // A nested section of the same side keeps the cleared flag
                // cleared when it ends.
                RoleSection inner = c.open();
            }
            EXPECT_EQ(c.bExecutesOnServerInside, current.bExecutesOnServer);
            EXPECT_EQ(c.bExecutesOnClientInside, current.bExecutesOnClient);
        }
        // The section ended with the block above, so both flags must be set again, whichever one
        // it had cleared.
        EXPECT_TRUE(current.bExecutesOnServer);
        EXPECT_TRUE(current.bExecutesOnClient);
    }
}

TEST_F(RoleSectionTest, WithoutARoleEverySectionIsClosed) {
    THEROLE = nullptr;
    EXPECT_FALSE(RoleSection::serverOnly().runs());
    EXPECT_FALSE(RoleSection::clientOnly().runs());
    EXPECT_FALSE(RoleSection(RoleSection::SERVER_SECTION).runs());
}

}  // namespace

/*
 * Tests a startup screen that takes two yes/no keys from the engine's configuration as it is
 * constructed, fills in missing ones and finishes once it has been drawn. The tests therefore set
 * the keys first and build the screen afterwards, then compare its flags with the configuration.
 * The last test puts it on the stack and steps update and render separately to find where it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Jex.h"
#include "files/MemoryIniFile.h"
#include "input/KeyIndex.h"
#include "screens/ContextAutoConfigure.h"
#include "support/StartupScreenFixture.h"

namespace {

class ContextAutoConfigureTest : public StartupScreenFixture {
protected:
    MemoryIniFile& config() { return *engine()._config; }
    UString value(const char* key) { return config().getString("ContextAutoConfigure", key); }
};

// The class can be found by name and parent, but its entry holds no function to create one.
TEST_F(ContextAutoConfigureTest, IsRegisteredUnderItsNameWithoutFactory) {
    ContextAutoConfigure screen;
    EXPECT_EQ(screen.getClass()->name, UString("ContextAutoConfigure"));
    EXPECT_EQ(screen.getClass()->parent, &Context::classInfo);
    EXPECT_EQ(screen.getClass()->factory, nullptr);
}

// Missing keys get their defaults, which the configuration keeps when it is
// saved at exit.
TEST_F(ContextAutoConfigureTest, WritesItsMissingKeysWithTheirDefaults) {
    ContextAutoConfigure screen;
    EXPECT_EQ(value("bAutoConfigure"), UString("Yes"));
    EXPECT_EQ(value("bPauseAutoConfigure"), UString("No"));
    EXPECT_TRUE(screen.bAutoConfigure);
    EXPECT_FALSE(screen.bPauseAutoConfigure);
    EXPECT_FALSE(screen.bShowPointer);
    EXPECT_FALSE(screen.bEscapeCloses);
    EXPECT_TRUE(screen.bDeleteWhenFinished);
    ASSERT_TRUE(config().save());
    // A second object on the same path shows that the defaults reached the saved copy and not just
    // the one in use.
    MemoryIniFile saved(config().path());
    EXPECT_EQ(saved.getString("ContextAutoConfigure", "bAutoConfigure"), UString("Yes"));
    EXPECT_EQ(saved.getString("ContextAutoConfigure", "bPauseAutoConfigure"), UString("No"));
}

// Present keys are read, never rewritten: only a leading capital Y is true.
TEST_F(ContextAutoConfigureTest, ReadsPresentKeysWithoutRewritingThem) {
    struct Case {
        const char* autoConfigure;
        const char* pause;
        bool bAuto;
        bool bPause;
    };
    // "yes" is false for its small y, while "Y" and "Yup" are true. An empty value counts as
    // present: it reads as false and stays empty.
    const Case cases[] = {
        {"No", "Yes", false, true},
        {"yes", "no", false, false},
        {"Y", "", true, false},
        {"0", "Yup", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.autoConfigure) + "/" + c.pause);
        config().setString("ContextAutoConfigure", "bAutoConfigure", c.autoConfigure);
        config().setString("ContextAutoConfigure", "bPauseAutoConfigure", c.pause);
        ContextAutoConfigure screen;
        EXPECT_EQ(screen.bAutoConfigure, c.bAuto);
        EXPECT_EQ(screen.bPauseAutoConfigure, c.bPause);
        // Paused, the pointer shows and Escape closes as on any screen.
        EXPECT_EQ(screen.bShowPointer, c.bPause);
        EXPECT_EQ(screen.bEscapeCloses, c.bPause);
        // The spelling stays too: "yes" is read as false but not turned into "No".
        EXPECT_EQ(value("bAutoConfigure"), UString(c.autoConfigure));
        EXPECT_EQ(value("bPauseAutoConfigure"), UString(c.pause));
    }
}

// Whatever its keys say, it is gone after the first frame that draws it and
// the screen beneath runs.
TEST_F(ContextAutoConfigureTest, GoesAfterOneDrawnFrame) {
    for (const char* pause : {"No", "Yes"}) {
        SCOPED_TRACE(pause);
        config().setString("ContextAutoConfigure", "bPauseAutoConfigure", pause);
        auto* screen = new ContextAutoConfigure();
        stack().pushContext(screen);
        // Updating alone must not finish the screen, or it could go without ever having been seen;
        // rendering does.
        stack().update(0.0, 0.0);
        EXPECT_FALSE(screen->bFinished);
        stack().render();
        EXPECT_TRUE(screen->bFinished);
        // The stack drops the finished screen in this frame. It is deleted when finished, so the
        // pointer is not used from here on.
        frame();
        EXPECT_EQ(stack().getTopContext(), base);
    }
}

}  // namespace

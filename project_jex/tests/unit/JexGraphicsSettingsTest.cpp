/*
 * Checks how the graphics settings pass between the configuration and JexGraphics::Settings.
 * Reading fills the structure and also stores the default of a key that is missing, so a fresh
 * configuration is complete after one read. Writing back is narrower and leaves the logical screen
 * alone.
 */
#include <gtest/gtest.h>

#include "files/MemoryIniFile.h"
#include "gfx/JexGraphics.h"
#include "support/HeadlessGraphics.h"

namespace {

using JexGraphicsSettings = HeadlessGraphics;

TEST_F(JexGraphicsSettings, FreshConfigurationGetsEveryKeyWithItsDefault) {
    MemoryIniFile config("user.cfg");
    const JexGraphics::Settings settings = JexGraphics::readSettings(config);
    EXPECT_EQ(settings.fovWidth, 800);
    EXPECT_EQ(settings.fovHeight, 600);
    EXPECT_TRUE(settings.bFullScreen);
    EXPECT_TRUE(settings.bSimulate256x256TextureHW);
    EXPECT_FALSE(settings.bTFACTORSupport);
    const struct {
        const char* key;
        const char* value;
    } expected[] = {{"fovWidth", "800"},
                    {"fovHeight", "600"},
                    {"screenWidth", "800"},
                    {"screenHeight", "600"},
                    {"bFullScreen", "Yes"},
                    {"bBilinearFilter", "Yes"},
                    {"bUseReferenceDevice", "No"},
                    {"bUseHardwareTL", "Yes"},
                    {"bUseVSync", "No"},
                    {"bEnableFontCache", "Yes"},
                    {"bBrokenAlphaOp", "No"},
                    {"bTFACTORSupport", "No"},
                    {"bSimulate256x256TextureHW", "Yes"}};
    // The table below has 13 rows, so the count shows that the read added no key beyond them. The
    // values are compared as text, which also fixes the spelling "Yes" and "No" in the stored
    // configuration.
    EXPECT_EQ(config.getSection("JexGraphics").size(), 13u);
    for (const auto& e : expected) {
        EXPECT_EQ(config.getString("JexGraphics", e.key), UString(e.value)) << e.key;
    }
}

TEST_F(JexGraphicsSettings, StoredValuesWinAndScreenKeysAreWrittenBack) {
    MemoryIniFile config("user.cfg");
    // Only two keys are stored beforehand. The read leaves them as they are and adds the others,
    // among them fovHeight with 600.
    config.setInt("JexGraphics", "fovWidth", 640);
    config.setBool("JexGraphics", "bFullScreen", false);
    JexGraphics::Settings settings = JexGraphics::readSettings(config);
    EXPECT_EQ(settings.fovWidth, 640);
    EXPECT_FALSE(settings.bFullScreen);
    settings.screenWidth = 1024;
    settings.bUseVSync = true;
    // Changed only in the structure. The configuration must still say 600 after the write, because
    // writeScreenSettings does not store the logical size.
    settings.fovHeight = 1;
    JexGraphics::writeScreenSettings(config, settings);
    EXPECT_EQ(config.getInt("JexGraphics", "screenWidth"), 1024);
    EXPECT_TRUE(config.getBool("JexGraphics", "bUseVSync"));
    EXPECT_EQ(config.getInt("JexGraphics", "fovHeight"), 600);
}

// The logical screen is read as a pair: a side that is not positive gives
// the default pair, so that no reader lays out by one side of the setting and
// the default of the other; a positive pair stands as configured.
TEST_F(JexGraphicsSettings, LogicalScreenWithASideNotPositiveReadsAsTheDefaultPair) {
    const struct {
        int width, height, readWidth, readHeight;
    } cases[] = {{1024, 0, 800, 600},  {0, 768, 800, 600},  {-1024, 768, 800, 600},
                 {1024, -1, 800, 600}, {0, 0, 800, 600},    {1024, 768, 1024, 768},
                 {1, 1, 1, 1},         {801, 603, 801, 603}};
    // The row 1024 x 0 reads as 800 x 600 and not as 1024 x 600. Being positive is the only test:
    // 1 x 1 and the odd 801 x 603 pass unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        MemoryIniFile config("user.cfg");
        config.setInt("JexGraphics", "fovWidth", c.width);
        config.setInt("JexGraphics", "fovHeight", c.height);
        const JexGraphics::Settings settings = JexGraphics::readSettings(config);
        EXPECT_EQ(settings.fovWidth, c.readWidth);
        EXPECT_EQ(settings.fovHeight, c.readHeight);
    }
}

}  // namespace

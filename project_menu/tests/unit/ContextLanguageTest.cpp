#include <gtest/gtest.h>

#include <memory>

#include "core/Jex.h"
#include "input/KeyIndex.h"
#include "screens/ContextLanguage.h"
#include "support/EffectTextures.h"
#include "support/FatalReport.h"
#include "support/StartupScreenFixture.h"
#include "widgets/LanguageFlag.h"

namespace {

// The picker on top of a stand-in for the loading screen, as the loader
// pushes it when no language is chosen yet.
class ContextLanguageTest : public StartupScreenFixture {
protected:
    void SetUp() override {
        StartupScreenFixture::SetUp();
        engine().defaultLanguage = -1;
        picker = new ContextLanguage();
        stack().pushContext(picker);
        frame();
    }

    LanguageFlag* flag(int language) {
        BasicLink* child = picker->_firstChild;
        for (int i = 0; i < language; ++i) child = child->_next;
        return static_cast<LanguageFlag*>(child);
    }

    static float flagY(int language) { return 150.0f - 75.0f * float(language); }

    void clickAt(const Vec3& at) {
        pointer = at;
        frame({}, true);
    }

    ContextLanguage* picker = nullptr;
};

TEST_F(ContextLanguageTest, ShowsOneFlagPerOfferedLanguageTopDown) {
    EXPECT_EQ(picker->countChildren(), 5);
    for (int language = 0; language < 5; ++language) {
        EXPECT_EQ(flag(language)->_language, language);
        EXPECT_EQ(flag(language)->position.x, 0.0f);
        EXPECT_EQ(flag(language)->position.y, flagY(language));
        EXPECT_EQ(flag(language)->skin,
                  textures->resources.find(formatString("languageFlags:%d", language), true));
    }
    EXPECT_EQ(picker->_clearColour.toWord(), UColor(0, 16, 48, 255).toWord());
    EXPECT_TRUE(picker->bShowPointer);
    EXPECT_TRUE(picker->bDeleteWhenFinished);
}

// Only the choice is made: the current language stays until the loader's
// last step, and the stack deletes the picker in the next frame.
TEST_F(ContextLanguageTest, ClickingAFlagChoosesItsLanguageAndCloses) {
    for (int choice = 0; choice < 5; ++choice) {
        SCOPED_TRACE(choice);
        engine().defaultLanguage = -1;
        clickAt(Vec3(30.0f, flagY(choice) - 20.0f, 0.0f));
        EXPECT_EQ(engine().defaultLanguage, choice);
        EXPECT_TRUE(picker->bFinished);
        EXPECT_EQ(language->currentLanguage, ENGLISH);
        frame();
        EXPECT_EQ(stack().getTopContext(), base);
        picker = new ContextLanguage();
        stack().pushContext(picker);
        frame();
    }
}

// Between two flags, on the background, Escape, either fire key: the picker
// stays and nothing is chosen.
TEST_F(ContextLanguageTest, NothingElseClosesIt) {
    clickAt(Vec3(0.0f, flagY(0) - 37.5f, 0.0f));
    clickAt(Vec3(-300.0f, 0.0f, 0.0f));
    clickAt(Vec3(49.0f + 10.0f, flagY(2), 0.0f));
    frame({DIK_ESCAPE});
    frame();
    frame({fireKey(0)});
    frame({fireKey(1)});
    frame();
    EXPECT_EQ(stack().getTopContext(), picker);
    EXPECT_FALSE(picker->bFinished);
    EXPECT_EQ(engine().defaultLanguage, -1);
}

// The name shows while the pointer is over a flag, in that flag's own
// language, and goes in the frame the pointer leaves.
TEST_F(ContextLanguageTest, HoveringShowsTheLanguagesOwnName) {
    pointer = Vec3(-40.0f, flagY(2) + 25.0f, 0.0f);
    frame();
    EXPECT_TRUE(flag(2)->bHovered);
    EXPECT_FALSE(flag(1)->bHovered);
    EXPECT_EQ(flag(2)->_name, UString(language->getTextIn(GERMAN, TEXT_LANGUAGENAME)));
    EXPECT_NE(flag(2)->_name, UString(language->getText(TEXT_LANGUAGENAME)));
    pointer = Vec3(-40.0f, flagY(2) + kFlagHalfHeight + 1.0f, 0.0f);
    frame();
    EXPECT_FALSE(flag(2)->bHovered);
}

// No texture, or one with a skin too few.
TEST_F(ContextLanguageTest, MissingFlagImageIsFatal) {
    {
        EffectTextures none;
        EXPECT_FATAL(ContextLanguage(), "Could not find resource 'languageFlags'");
    }
    EffectTextures fewer;
    fewer.add("languageFlags", 96, 64, 4);
    EXPECT_FATAL(ContextLanguage(), "The language flags have no skin 4.");
}

}  // namespace

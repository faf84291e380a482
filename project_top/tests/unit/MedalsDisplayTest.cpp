/*
 * Checks medal displays by building them on a live screen and reading their child icons, colours
 * and scales directly. The set-up puts a bare screen on the stack, show() hangs a display on it,
 * and frame() then moves the clock by 0.02 s a call, from which the expected fades and growth
 * follow. The last test instead pushes the whole medals screen over the bare one and leaves it by
 * a click.
 */
#include <gtest/gtest.h>

#include <vector>

#include "career/ContextCareerMedals.h"
#include "hud/MedalsDisplay.h"
#include "support/ScreenFixture.h"
#include "widgets/MenuButtonBack.h"

namespace {

// Medal displays on a plain screen on top of the stack, with a "medals"
// texture of thirteen 64 x 64 skins.
class MedalsDisplayTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Thirteen skins match the medal kinds 0 to 12 that the tests use.
        textures->add("medals", 64, 64, 13);
        screen = new Context();
        screen->bDeleteWhenFinished = true;
        stack().pushContext(screen);
    }

    MedalsDisplay* show(int32_t kind, int32_t count) {
        auto* display = new MedalsDisplay(kind, 100.0f, 50.0f, 0.0f, count);
        screen->addChild(display);
        return display;
    }

    static std::vector<const Renderable*> icons(const MedalsDisplay& display) {
        std::vector<const Renderable*> found;
        // The casts are unchecked, so this holds only while a display's children are all
        // Renderables. The icons come back in child order.
        for (BasicLink* node = display._firstChild; node; node = node->_next)
            found.push_back(static_cast<const Renderable*>(static_cast<JexBase*>(node)));
        return found;
    }

    Context* screen = nullptr;
};

TEST_F(MedalsDisplayTest, IconsAreStackedUpToThreeTheLargestLast) {
    // A count of 5 still gives three icons, and -1 gives none. The last icon is full size and
    // white; those before it are smaller and darker.
    const struct {
        int32_t count;
        std::vector<int> greys;
        std::vector<float> scales;
    } cases[] = {
        {-1, {}, {}},
        {1, {255}, {1.0f}},
        {2, {178, 255}, {0.75f, 1.0f}},
        {5, {102, 178, 255}, {0.5f, 0.75f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const MedalsDisplay* display = show(3, c.count);
        const std::vector<const Renderable*> found = icons(*display);
        // Stops here on a mismatch, since the loop indexes the expected values by the icons found.
        ASSERT_EQ(found.size(), c.greys.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i]->color.r, c.greys[i]);
            EXPECT_EQ(found[i]->color.b, c.greys[i]);
            EXPECT_EQ(found[i]->color.a, 255);
            EXPECT_FLOAT_EQ(found[i]->scale.x, c.scales[i]);
        }
    }
}

TEST_F(MedalsDisplayTest, AMedalNeverWonDarkensToASilhouetteInHalfASecond) {
    MedalsDisplay* display = show(0, 0);
    ASSERT_EQ(icons(*display).size(), 1u);
    const Renderable* icon = icons(*display)[0];
    for (int i = 0; i < 12; ++i) frame();
    // The screen's clock stands at 0.24 s: 48% of the way.
    EXPECT_NEAR(icon->color.r, 255 - 0.48 * 255, 1.0);
    // Alpha falls only from 255 to 128, so 48% of the way is about 194.
    EXPECT_NEAR(icon->color.a, 255 - 0.48 * 127, 1.0);
    // Now 32 frames, or 0.64 s, have passed: the fade must hold its end values.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(icon->color.r, 0);
    EXPECT_EQ(icon->color.a, 128);
}

TEST_F(MedalsDisplayTest, HoverGrowsTheMedalAndShowsItsNameOnlyAtFullHover) {
    MedalsDisplay* display = show(12, 1);
    EXPECT_EQ(display->_medalName, UString(language->getText(TEXT_MEDALWINDIFFICULTY2)));
    EXPECT_EQ(display->_medalHint, UString(language->getText(TEXT_MEDALWINDIFFICULTY2HINT)));
    // It starts at full size and shrinks within a quarter second.
    EXPECT_DOUBLE_EQ(display->_highlight, 1.0);
    // 13 frames make 0.26 s, just past the quarter second.
    for (int i = 0; i < 13; ++i) frame();
    EXPECT_DOUBLE_EQ(display->_highlight, 0.0);
    EXPECT_FLOAT_EQ(display->scale.x, 0.75f);
    pointer = Vec3(100.0f, 50.0f, 0.0f);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_NEAR(display->_highlight, 0.4, 1e-9);
    // The growth eases out: at highlight 0.4 the rest is 0.6, squared 0.36, so the scale is 0.75 +
    // 0.25 * 0.64 = 0.91.
    EXPECT_NEAR(display->scale.x, 0.75f + 0.25f * (1.0f - 0.36f), 1e-5);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_DOUBLE_EQ(display->_highlight, 1.0);
    EXPECT_FLOAT_EQ(display->scale.x, 1.0f);
    // The icons follow the display's matrix.
    const Renderable* icon = icons(*display)[0];
    EXPECT_EQ(icon->parentMatrix.m[12], display->xform.m[12]);
}

TEST_F(MedalsDisplayTest, TheMedalsScreenShowsTheProfilesCountsAtTheirPlaces) {
    global->_profiles.add("Ada");
    Profile& profile = global->_profiles.getCurrent();
    // Counts run 0, 1, 2, 3 and repeat, so a display paired with a neighbouring kind's count fails
    // below.
    for (int k = 0; k < 13; ++k) profile.medals[k].set(k % 4);
    auto* medals = new ContextCareerMedals();
    stack().pushContext(medals);
    frame();
    std::vector<int32_t> kinds;
    const MenuButtonBack* back = nullptr;
    for (BasicLink* node = medals->_firstChild; node; node = node->_next) {
        auto* object = static_cast<JexBase*>(node);
        if (auto* display = dynamic_cast<MedalsDisplay*>(object)) {
            kinds.push_back(display->_medalIndex);
            EXPECT_EQ(display->_count, display->_medalIndex % 4);
        }
        if (auto* button = dynamic_cast<MenuButtonBack*>(object)) back = button;
    }
    // Child order matters here: kinds 10 to 12 come before 0 to 9.
    EXPECT_EQ(kinds, (std::vector<int32_t>{10, 11, 12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->position.x, -300.0f);
    EXPECT_FLOAT_EQ(back->position.y, -250.0f);
    clickAt(back->position);
    EXPECT_EQ(top(), screen);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/Jex.h"
#include "core/MathConstants.h"
#include "files/ResourceManager.h"
#include "gfx/Skin.h"
#include "support/EffectTextures.h"
#include "support/EngineFixture.h"
#include "widgets/TitleLogo.h"

namespace {

// A title logo over stand-ins for its images, ticked directly.
class TitleLogoTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        textures = std::make_unique<EffectTextures>();
        textures->add("logo", 300, 100, 6);
        textures->add("logoHoliday", 300, 100, 2);
        logo = std::make_unique<TitleLogo>(true);
    }

    void TearDown() override {
        logo.reset();
        textures.reset();
        EngineFixture::TearDown();
    }

    Skin* skin(const char* name) {
        return static_cast<Skin*>(textures->resources.find(name, true));
    }

    // Ticks the logo in steps of dt until its age has reached the age.
    void tickTo(double age, double dt) {
        while (logo->timeInState < age - 1e-9) {
            time += dt;
            logo->tick(time, dt);
        }
    }

    bool showsFirstLowerImages() {
        return logo->_lowerFront.skin == skin("logo:3") && logo->_lowerBack.skin == skin("logo:2");
    }
    bool showsSecondLowerImages() {
        return logo->_lowerFront.skin == skin("logo:5") && logo->_lowerBack.skin == skin("logo:4");
    }

    std::unique_ptr<EffectTextures> textures;
    std::unique_ptr<TitleLogo> logo;
    double time = 0.0;
};

TEST_F(TitleLogoTest, BuildsItsLayersFromTheFirstFourImages) {
    EXPECT_EQ(logo->_upperFront.skin, skin("logo:1"));
    EXPECT_EQ(logo->_upperBack.skin, skin("logo:0"));
    EXPECT_TRUE(showsFirstLowerImages());
    EXPECT_EQ(logo->_lowerFront.position.y, TitleLogo::LOWER_PAIR_Y);
    EXPECT_EQ(logo->_lowerBack.position.y, TitleLogo::LOWER_PAIR_Y);
}

// Steady frames, frames whose summed clock rounds around 5.5 s, and one
// long frame that jumps from before the fold to well after the swap.
TEST_F(TitleLogoTest, LowerPairSwapsOnceInTheFirstFramePastItsTime) {
    struct Case {
        std::vector<double> steps;
    };
    const std::vector<Case> cases = {
        {{0.02}},
        {{0.1}},
        {{1.0 / 60.0}},
        {{5.0, 3.0}},
    };
    for (const Case& c : cases) {
        logo = std::make_unique<TitleLogo>(true);
        time = 0.0;
        int swaps = 0;
        for (size_t i = 0; logo->timeInState < 9.0; ++i) {
            const double dt = c.steps[std::min(i, c.steps.size() - 1)];
            const bool bBefore = logo->bSwapped;
            time += dt;
            logo->tick(time, dt);
            if (logo->bSwapped != bBefore) {
                ++swaps;
                EXPECT_GT(logo->timeInState, TitleLogo::SWAP_AGE);
                EXPECT_LE(logo->timeInState - dt, TitleLogo::SWAP_AGE + 1e-9);
            }
            if (logo->timeInState <= TitleLogo::SWAP_AGE)
                EXPECT_TRUE(showsFirstLowerImages()) << logo->timeInState;
            else
                EXPECT_TRUE(showsSecondLowerImages()) << logo->timeInState;
        }
        EXPECT_EQ(swaps, 1) << c.steps[0];
        // Grown back for good.
        EXPECT_FLOAT_EQ(logo->_lowerFront.scale.y, 1.0f);
    }
}

TEST_F(TitleLogoTest, HolidayEditionSwapsToTheHolidayImages) {
    engine().bHoliday = true;
    tickTo(6.0, 0.25);
    EXPECT_EQ(logo->_lowerFront.skin, skin("logoHoliday:1"));
    EXPECT_EQ(logo->_lowerBack.skin, skin("logoHoliday:0"));
}

// The lower pair grows in from 2 to 3 s, folds away from 5 to 5.5 s and grows
// back by 6 s; both of its layers, never the upper pair.
TEST_F(TitleLogoTest, LowerPairHeightFollowsTheLogosAge) {
    struct Case {
        double age;
        float height;
    };
    const Case cases[] = {{1.0, 0.0f}, {2.5, 0.75f},  {3.0, 1.0f}, {4.5, 1.0f}, {5.25, 0.75f},
                          {5.5, 0.0f}, {5.75, 0.75f}, {6.0, 1.0f}, {20.0, 1.0f}};
    for (const Case& c : cases) {
        logo = std::make_unique<TitleLogo>(true);
        time = 0.0;
        tickTo(c.age, 0.25);
        EXPECT_NEAR(logo->_lowerFront.scale.y, c.height, 1e-5) << c.age;
        EXPECT_NEAR(logo->_lowerBack.scale.y, c.height, 1e-5) << c.age;
        EXPECT_EQ(logo->_lowerFront.scale.x, 1.0f);
        EXPECT_EQ(logo->_upperFront.scale.y, 1.0f);
        EXPECT_EQ(logo->_upperBack.scale.y, 1.0f);
    }
}

// Without fades (as on the main menu) the back layers pulse between half and
// all of the logo's alpha with the screen's clock; the front layers take the
// logo's whole colour.
TEST_F(TitleLogoTest, BackLayersPulseWithTheScreenClock) {
    logo->color = UColor(200, 150, 100, 255);
    logo->tick(kPiDouble / 4, 0.02);
    EXPECT_EQ(logo->_upperBack.color.a, 255);
    logo->tick(3 * kPiDouble / 4, 0.02);
    EXPECT_EQ(logo->_upperBack.color.a, 127);
    EXPECT_EQ(logo->_lowerBack.color.a, 127);
    EXPECT_EQ(logo->_upperBack.color.r, 255);
    EXPECT_EQ(logo->_upperFront.color.toWord(), UColor(200, 150, 100, 255).toWord());
    EXPECT_EQ(logo->_lowerFront.color.toWord(), UColor(200, 150, 100, 255).toWord());
    // Half way into a fade-in of 1 s the back layers pulse within half of it.
    logo = std::make_unique<TitleLogo>(true);
    logo->fadeInTime = 1.0;
    logo->tick(3 * kPiDouble / 4, 0.5);
    EXPECT_EQ(logo->_upperFront.color.a, 127);
    EXPECT_EQ(logo->_upperBack.color.a, 63);
}

// Scaled 0.75 as on the main menu, the lower pair sits 97.5 units below the
// logo's centre; moving the logo carries every layer along.
TEST_F(TitleLogoTest, LayersArePlacedUnderTheLogo) {
    logo->position = Vec3(40.0f, 100.0f, 0.0f);
    logo->setScale(0.75f);
    EXPECT_NEAR(logo->_upperFront.boundsCenter.x, 40.0f, 1e-4);
    EXPECT_NEAR(logo->_upperFront.boundsCenter.y, 100.0f, 1e-4);
    EXPECT_NEAR(logo->_lowerBack.boundsCenter.x, 40.0f, 1e-4);
    EXPECT_NEAR(logo->_lowerBack.boundsCenter.y, 100.0f - 97.5f, 1e-4);
    EXPECT_NEAR(logo->_lowerFront.boundsRadius, logo->_upperFront.boundsRadius, 1e-3);
}

}  // namespace

#include <memory>
#include <string>

#include "effects/DangerZoneStrip.h"
#include "effects/EffectRing.h"
#include "effects/EffectSun.h"
#include "effects/SafeZoneStrip.h"
#include "gfx/Colours.h"
#include "shapes/RingQuad.h"
#include "support/GameEffectResources.h"
#include "support/ScreenFixture.h"
#include "text/TextBox.h"

namespace {

// The made tape is 32 units high.
constexpr float kTapeHeight = 32.0f;

// Effects that read the application object: the detail setting and the
// small outlined font, here the fixture's small font.
class WarningStripTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        global->_fontSmallOutline = small.get();
        resources = std::make_unique<GameEffectResources>(*textures);
    }

    void TearDown() override {
        resources.reset();
        ScreenFixture::TearDown();
    }

    static TextBox* labelOf(const WarningStrip& strip) {
        return static_cast<TextBox*>(strip._firstChild);
    }

    std::unique_ptr<GameEffectResources> resources;
};

TEST_F(WarningStripTest, TapeGoesAroundOncePer256UnitsRoundedDownToAQuarter) {
    struct Case {
        float radius, repeats;
    };
    const Case cases[] = {{100, 2.25f}, {10, 0}, {2, 0}, {40.75f, 1.0f}, {1000, 24.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_FLOAT_EQ(WarningStrip::tapeRepeats(c.radius), c.repeats);
        DangerZoneStrip strip(0, 0, 0, c.radius);
        const Vertex* v = strip.skin->vertexBuffer.vertices.get();
        EXPECT_FLOAT_EQ(v[2 * 64].u, c.repeats);
        // A band of the tape's height centred on the radius, top row outside.
        EXPECT_FLOAT_EQ(v[0].x, c.radius + kTapeHeight / 2);
        EXPECT_FLOAT_EQ(v[1].x, c.radius - kTapeHeight / 2);
    }
}

TEST_F(WarningStripTest, EachZoneShowsItsTextInItsColour) {
    struct Case {
        std::unique_ptr<WarningStrip> strip;
        UColor colour;
        const char* text;
    };
    Case cases[] = {
        {std::make_unique<DangerZoneStrip>(10, -20, 0, 150), UColor(255, 173, 0, 255),
         "DANGER ZONE!"},
        {std::make_unique<SafeZoneStrip>(10, -20, 0, 150), UColor(0, 255, 0, 255), "SAFE ZONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.strip->color.toWord(), c.colour.toWord());
        EXPECT_FLOAT_EQ(c.strip->position.x, 10);
        EXPECT_FLOAT_EQ(c.strip->position.y, -20);
        ASSERT_EQ(c.strip->countChildren(), 1);
        const TextBox* label = labelOf(*c.strip);
        EXPECT_EQ(std::string(label->text.c_str()), c.text);
        EXPECT_EQ(label->font, small.get());
        EXPECT_EQ(label->fontFlags, 5 + 16);
        EXPECT_FALSE(label->bShadow);
        EXPECT_EQ(label->color.toWord(), c.colour.toWord());
        EXPECT_FLOAT_EQ(label->position.x, 10);
        EXPECT_DOUBLE_EQ(label->lifetime, 3.0);
        EXPECT_DOUBLE_EQ(label->fadeInTime, 0.5);
        EXPECT_DOUBLE_EQ(label->fadeOutTime, 0.5);
    }
}

// Ticked in steps of 0.25 s: the alpha of each tick comes from the elapsed
// time before it; the ring turns 0.125 radians per second; after 3 s the
// strip and its text are gone.
TEST_F(WarningStripTest, StripFadesInTurnsAndFadesOutWithinThreeSeconds) {
    auto* layer = new JexBase();
    auto* strip = new SafeZoneStrip(0, 0, 0, 200);
    layer->addLast(strip);
    const int alphas[] = {0, 127, 255, 255, 255, 255, 255, 255, 255, 255, 255, 127};
    double t = 0;
    for (int alpha : alphas) {
        t += 0.25;
        layer->tick(t, 0.25);
        ASSERT_EQ(layer->countChildren(), 1) << t;
        EXPECT_EQ(strip->color.a, alpha) << t;
        if (t == 2.0) {
            EXPECT_FLOAT_EQ(strip->rotation.z, 0.25f);
        }
    }
    EXPECT_LT(labelOf(*strip)->color.a, 255);
    layer->tick(t + 0.01, 0.01);
    EXPECT_EQ(layer->countChildren(), 0);
    delete layer;
}

// The detail setting halves the rings' segments at Low and leaves the sun's
// corona undrawn, though still updated.
TEST_F(WarningStripTest, LowDetailHalvesRingSegmentsAndHidesTheSunsCorona) {
    struct Case {
        int detail, segments, sunDraws;
    };
    for (const Case& c : {Case{1, 64, 2}, Case{0, 32, 1}}) {
        SCOPED_TRACE(c.detail);
        global->_settings.detail = c.detail;
        DangerZoneStrip strip(0, 0, 0, 100);
        EXPECT_EQ(static_cast<RingQuad*>(strip.skin)->_segments, c.segments);
        EXPECT_EQ(strip.skin->vertexBuffer.vertexCount, 2 * c.segments + 2);
        EffectRing ring(0, 0, 0, kWhite, 800, 0.25, 1.25);
        EXPECT_EQ(static_cast<RingQuad*>(ring.skin)->_segments, c.segments);
        EffectSun sun;
        const Vec3 at(40, 50, 0);
        sun.set(nullptr, &at, nullptr, nullptr);
        sun.tick(0, 0.1);
        EXPECT_FLOAT_EQ(sun._corona.position.x, 40);
        const int before = JEX->_frameStats[STAT_RENDERABLES];
        sun.draw();
        EXPECT_EQ(JEX->_frameStats[STAT_RENDERABLES] - before, c.sunDraws);
    }
}

}  // namespace

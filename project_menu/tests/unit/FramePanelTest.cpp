/*
 * Tests two panel widgets that wear the button artwork: FramePanel, a fixed frame that ticks its
 * children without drawing them, and FramePanelAnimated, which starts as a strip and opens on a
 * click. The fixture registers the texture and the medium font before a panel is built, because
 * the constructors look their skins up by name. Pointer tests go through frame(), which writes the
 * pointer and both button states and then ticks the panel once. The assertions read the panel's
 * fields, its nine-slice frame and draw counters, so no pixels are compared.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gfx/Context.h"
#include "gfx/FontQuad.h"
#include "shapes/NineSliceFrame.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/FatalReport.h"
#include "support/ScreenContextFixture.h"
#include "widgets/FramePanel.h"
#include "widgets/FramePanelAnimated.h"

namespace {

// Counts its ticks and draws: a stand-in for a control inside a panel.
class CountingChild : public JexBase {
public:
    void tick(double t, double dt) override { ++ticks; }
    void draw() override { ++draws; }
    int ticks = 0;
    int draws = 0;
};

// Panels on a bare engine with the button artwork (four 100 x 60 skins),
// a medium font and a screen whose pointer the test places.
class FramePanelTest : public ScreenContextFixture {
protected:
    void SetUp() override {
        ScreenContextFixture::SetUp();
        buttons = textures->add("gui-game-button", 100, 60, 4);
        font = std::make_unique<FontQuad>();
        font->addSourceTexture(textures->add("medium", 8, 12, 94), 33);
        global->_fontMedium = font.get();
    }

    void TearDown() override {
        // The font reads its page, which the textures own.
        global->_fontMedium = nullptr;
        // Follows the clearing of the global pointer, so _fontMedium never points at a freed font.
        font.reset();
        ScreenContextFixture::TearDown();
    }

    // The cast is unchecked, so it holds only while the panel's skin is a NineSliceFrame.
    static NineSliceFrame* frameOf(const Renderable& panel) {
        return static_cast<NineSliceFrame*>(panel.skin);
    }
    // The position is the centre and y grows upwards: a strip at -45 with height 50 has its top
    // edge at -45 + 25 = -20.
    static float topEdge(const Renderable& panel) {
        return panel.position.y + panel.skin->height / 2;
    }

    // One frame of the panel with the pointer at (x, y) and the left button
    // as given, held in the frame before as given.
    void frame(FramePanelAnimated& panel, float x, float y, bool down, bool wasDown = false) {
        screen->_mouseWorld = Vec3(x, y, 0.0f);
        input()._mouseButtons[0] = down;
        input()._prevMouseButtons[0] = wasDown;
        // Each call advances the panel by 0.1 seconds; the glow values expected further down rest
        // on this step.
        panel.tick(0.0, 0.1);
    }

    Texture* buttons = nullptr;
    std::unique_ptr<FontQuad> font;
};

TEST_F(FramePanelTest, PanelIsAFrameOfTheButtonArtworkSizedAndCentredOnItsPosition) {
    for (bool variant : {false, true}) {
        FramePanel panel(10, 20, 0, "Title", 300, 200, variant);
        NineSliceFrame* frame = frameOf(panel);
        // The variant flag selects the artwork: skin 0 without it, skin 2 with it.
        EXPECT_EQ(frame->_source, EffectTextures::skinOf(buttons, variant ? 2 : 0));
        EXPECT_EQ(frame->width, 300);
        EXPECT_EQ(frame->height, 200);
        EXPECT_EQ(frame->_borderLeft, 25);
        EXPECT_EQ(frame->_borderTop, 20);
        EXPECT_EQ(frame->_borderBottom, 20);
        EXPECT_EQ(frame->_borderRight, 25);
        EXPECT_TRUE(panel.bOwnsSkin);
        EXPECT_EQ(panel._caption, UString("Title"));
        // Sending the local origin through xform gives the panel's world position, so the
        // constructor must have computed the transform without waiting for a tick.
        EXPECT_EQ(Vec3(0, 0, 0).transform(panel.xform).x, 10);
        EXPECT_EQ(Vec3(0, 0, 0).transform(panel.xform).y, 20);
    }
}

TEST_F(FramePanelTest, PanelTicksButNeverDrawsChildren) {
    FramePanel panel(0, 0, 0, "", 300, 200, false);
    auto* child = new CountingChild();
    panel.addLast(child);
    panel.tick(0.0, 0.1);
    panel.draw();
    EXPECT_EQ(child->ticks, 1);
    EXPECT_EQ(child->draws, 0);
}

TEST_F(FramePanelTest, MissingArtworkIsFatal) {
    // Leaves a texture set without the button artwork. The report names the exact skin, so the
    // plain panel fails on skin 0 and the variant on skin 2.
    textures.reset();
    textures = std::make_unique<EffectTextures>();
    EXPECT_FATAL(FramePanel(0, 0, 0, "", 10, 10, false),
                 "Could not find resource 'gui-game-button:0'");
    EXPECT_FATAL(FramePanelAnimated(0, 0, 0, "", 10, 10, true),
                 "Could not find resource 'gui-game-button:2'");
}

// Built at y -100 with an expanded height of 160: the strip is the top 50
// units, centred at -45 with its top edge at -20; the click keeps that edge.
TEST_F(FramePanelTest, AnimatedPanelOpensDownwardOnAClickOnItsStrip) {
    // The open panel would span y -180 to -20. The strip keeps the top 50 of those units, which
    // puts its centre at -20 - 25 = -45.
    FramePanelAnimated panel(0, -100, 0, "More", 320, 160, false);
    EXPECT_EQ(panel.position.y, -45);
    EXPECT_EQ(frameOf(panel)->height, 50);
    EXPECT_EQ(topEdge(panel), -20);
    EXPECT_TRUE(panel.bHasInvXform);
    // The point (100, -30) is on the strip, which spans x -160 to 160 and y -70 to -20.
    frame(panel, 100, -30, true);
    EXPECT_TRUE(panel.bExpanded);
    EXPECT_EQ(panel.position.y, -100);
    EXPECT_EQ(frameOf(panel)->width, 320);
    EXPECT_EQ(frameOf(panel)->height, 160);
    EXPECT_EQ(topEdge(panel), -20);
    // Clicks anywhere afterwards change nothing: it never collapses.
    frame(panel, 100, -30, false, true);
    // The release in the frame before makes this a new press on the same spot, the very event that
    // opened the panel.
    frame(panel, 100, -30, true);
    frame(panel, 0, 200, true);
    EXPECT_TRUE(panel.bExpanded);
    EXPECT_EQ(panel.position.y, -100);
    EXPECT_EQ(frameOf(panel)->height, 160);
}

// One frame of pointer input that must leave the panel closed; the name is printed when the case
// fails.
struct PanelClickCase {
    const char* name;
    float x;
    float y;
    bool down;
    bool wasDown;
};

class ClickTest : public FramePanelTest, public ::testing::WithParamInterface<PanelClickCase> {};

TEST_P(ClickTest, OnlyANewPressOnTheStripOpensThePanel) {
    FramePanelAnimated panel(0, -100, 0, "More", 320, 160, false);
    const PanelClickCase& c = GetParam();
    frame(panel, c.x, c.y, c.down, c.wasDown);
    EXPECT_FALSE(panel.bExpanded) << c.name;
    EXPECT_EQ(frameOf(panel)->height, 50) << c.name;
}

// Each case breaks just one condition for opening. The strip covers x -160 to 160 and y -70 to
// -20, so 170 and -19 lie just outside it, while -100 would be inside the open panel only.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickTest,
    ::testing::Values(PanelClickCase{"below the strip, inside the expanded area", 0, -100, true,
                                     false},
                      PanelClickCase{"right of the strip", 170, -45, true, false},
                      PanelClickCase{"above the strip", 0, -19, true, false},
                      PanelClickCase{"button held since the frame before", 0, -45, true, true},
                      PanelClickCase{"no button", 0, -45, false, false}));

TEST_F(FramePanelTest, CornerGlowFollowsThePointerAtFourPerSecond) {
    FramePanelAnimated panel(0, 0, 0, "", 320, 160, false);
    // With the panel at 0 the strip spans y 30 to 80, so 55 is its centre. One frame adds 4 * 0.1
    // = 0.4.
    frame(panel, 0, 55, false);
    EXPECT_TRUE(panel.bHovered);
    EXPECT_NEAR(panel._hover, 0.4, 1e-9);
    // Five more frames would reach 2.4; the glow stops at exactly 1.
    for (int i = 0; i < 5; ++i) frame(panel, 0, 55, false);
    EXPECT_EQ(panel._hover, 1.0);
    // The point y 0 is below the strip, so the glow falls by 0.4 to 0.6 instead of dropping to
    // zero at once.
    frame(panel, 0, 0, false);
    EXPECT_FALSE(panel.bHovered);
    EXPECT_NEAR(panel._hover, 0.6, 1e-9);
}

TEST_F(FramePanelTest, ChildrenTickAndDrawOnlyWhileOpen) {
    FramePanelAnimated panel(0, 0, 0, "", 320, 160, false);
    auto* child = new CountingChild();
    panel.addLast(child);
    frame(panel, 0, 55, false);
    panel.draw();
    EXPECT_EQ(child->ticks, 0);
    EXPECT_EQ(child->draws, 0);
    frame(panel, 0, 55, true);
    // The tick that opens the panel does not reach the children yet; they get their first one in
    // the next frame.
    EXPECT_EQ(child->ticks, 0);
    frame(panel, 0, 55, false, true);
    panel.draw();
    EXPECT_EQ(child->ticks, 1);
    EXPECT_EQ(child->draws, 1);
}

TEST_F(FramePanelTest, HiddenPanelsDrawNothingAtAll) {
    FramePanelAnimated animated(0, 0, 0, "More", 320, 160, false);
    // Opens the panel first, so that bHidden and not the closed state is what keeps the child from
    // being drawn.
    frame(animated, 0, 55, true);
    auto* child = new CountingChild();
    animated.addLast(child);
    animated.bHidden = true;
    FramePanel plain(0, 0, 0, "Title", 300, 200, false);
    plain.bHidden = true;
    // The counter belongs to the engine, so the test compares it before and after instead of
    // expecting zero.
    const int before = engine()._frameStats[STAT_RENDERABLES];
    animated.draw();
    plain.draw();
    EXPECT_EQ(engine()._frameStats[STAT_RENDERABLES], before);
    EXPECT_EQ(child->draws, 0);
}

}  // namespace

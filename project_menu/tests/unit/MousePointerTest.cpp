/*
 * Drives the mouse pointer by hand and checks its press animation and its position. A test adds a
 * texture with the number of skins it wants, builds the pointer in a context of its own, then sets
 * button states and updates that context frame by frame. The texture must come first, since
 * building the pointer without it is fatal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/Context.h"
#include "shell/MousePointer.h"
#include "support/EffectTextures.h"
#include "support/EngineFixture.h"
#include "support/FatalReport.h"

namespace {

// A pointer in a context of its own, ticked in frames of 1/16 s: half the
// press animation.
class MousePointerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        textures = std::make_unique<EffectTextures>();
        setFrameLength(1.0 / 16);
    }

    void TearDown() override {
        // The context goes before the textures, whose skins its pointer still refers to.
        layer.reset();
        textures.reset();
        EngineFixture::TearDown();
    }

    MousePointer* makePointer() {
        layer = std::make_unique<Context>();
        auto* pointer = new MousePointer();
        layer->addChild(pointer);
        return pointer;
    }

    // One frame with the mouse buttons held as given.
    void frame(bool left, bool right = false, bool middle = false) {
        input()._mouseButtons[0] = left;
        input()._mouseButtons[1] = right;
        input()._mouseButtons[2] = middle;
        layer->update(0.0, 0.0);
    }

    int skinIndex(const MousePointer& pointer) const {
        for (size_t i = 0; i < pointer._texture->skins.size(); ++i)
            if (pointer._texture->skins[i].get() == pointer.skin) return int(i);
        return -1;
    }

    std::unique_ptr<EffectTextures> textures;
    std::unique_ptr<Context> layer;
};

TEST_F(MousePointerTest, PressAnimationRunsAnEighthOfASecondEachWay) {
    textures->add("mousePointer", 16, 16, 3);
    MousePointer* pointer = makePointer();
    EXPECT_EQ(skinIndex(*pointer), 0);
    std::vector<int> seen;
    // Each frame moves the press by 1/16 s out of 1/8 s, which is 0.5: held it goes 0.5, 1, 1 and
    // released 0.5, 0, giving skins 1, 2, 2, 1, 0.
    for (bool held : {true, true, true, false, false}) {
        frame(held);
        seen.push_back(skinIndex(*pointer));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 1, 0}));
    frame(false, true);
    EXPECT_EQ(skinIndex(*pointer), 1);
    // The middle button does not count as a press, so the half press left by the right button runs
    // back to 0.
    frame(false, false, true);
    EXPECT_EQ(skinIndex(*pointer), 0);
}

TEST_F(MousePointerTest, OneSkinNeverChanges) {
    textures->add("mousePointer", 16, 16, 1);
    MousePointer* pointer = makePointer();
    frame(true);
    frame(true);
    EXPECT_EQ(pointer->_press, 1.0f);
    EXPECT_EQ(skinIndex(*pointer), 0);
}

TEST_F(MousePointerTest, FollowsThePointerInItsContextsWorld) {
    textures->add("mousePointer", 16, 16, 2);
    MousePointer* pointer = makePointer();
    input()._mousePos = Vec3(600.0f, 100.0f, 0.0f);
    frame(false);
    EXPECT_EQ(pointer->position.x, layer->_mouseWorld.x);
    EXPECT_EQ(pointer->position.y, layer->_mouseWorld.y);
    // Rules out a match of two positions that both stayed at the origin.
    EXPECT_NE(pointer->position.x, 0.0f);
}

TEST_F(MousePointerTest, AMissingTextureIsFatal) {
    EXPECT_FATAL(makePointer(), "Could not find resource 'mousePointer'");
}

}  // namespace

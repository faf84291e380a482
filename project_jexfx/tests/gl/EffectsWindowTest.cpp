/*
 * Draws a set of shapes and particle effects into a real window and checks the outcome twice: by
 * the vertices the draw adds to the frame statistics, and by the bright pixels of the saved
 * screenshot. The fixture supplies the textures, the source quad that the shapes take their
 * texture from, and the scene that holds everything shown. The textures have to be there before
 * the shapes and effects are made.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/MathConstants.h"
#include "gfx/Colours.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Renderable.h"
#include "particles/Explosion.h"
#include "particles/Flare.h"
#include "particles/GlintBurst.h"
#include "particles/Smoke.h"
#include "particles/SparkBurst.h"
#include "shapes/CurvedQuadStrip.h"
#include "shapes/NineSliceFrame.h"
#include "shapes/PartialQuad.h"
#include "shapes/RingQuad.h"
#include "shapes/TaperQuadStrip.h"
#include "shapes/WaveQuadStrip.h"
#include "support/EffectTextures.h"
#include "support/WindowFixture.h"

namespace {

// A window whose frame count is past the first frame, drawing with bilinear
// filtering, with painted textures made by the test for every name the effects
// look up.
class EffectsWindow : public WindowFixture {
protected:
    EffectsWindow() { bBilinearFilter = true; }

    void SetUp() override {
        // A fatal assertion leaves only the function it stands in, so without this wrapper SetUp
        // would carry on after a failed window set-up.
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        engine.engine()._frameCount = 5;
        textures = std::make_unique<EffectTextures>();
        textures->bPainted = true;
        textures->addEffectTextures();
        source = EffectTextures::skinOf(textures->add("panel", 100, 40, 1), 0);
        scene = std::make_unique<Context>();
    }

    void TearDown() override {
        // The reverse of the order in SetUp: the scene's shapes use the textures, so the scene
        // goes first and the window last.
        scene.reset();
        textures.reset();
        WindowFixture::TearDown();
    }

    // A drawable that owns its shape, at a place on the screen.
    void show(Skin* shape, float x, float y, UColor colour) {
        auto* drawable = new Renderable();
        drawable->bOwnsSkin = true;
        drawable->color = colour;
        const Vec3 position(x, y, 0);
        drawable->set(shape, &position, nullptr, nullptr);
        scene->addChild(drawable);
    }

    void addShapes() {
        auto* curved = new CurvedQuadStrip();
        curved->copyTextureFrom(*source);
        curved->_pairs = 16;
        curved->resetStrip();
        curved->setOriginAnchor(4);
        curved->setBend(2.0f);
        show(curved, -350, 150, UColor(255, 0, 0, 255));
        auto* wave = new WaveQuadStrip();
        wave->copyTextureFrom(*source);
        wave->setShape(200, 10, 60);
        show(wave, -100, 200, UColor(0, 255, 0, 255));
        auto* taper = new TaperQuadStrip();
        taper->copyTextureFrom(*source);
        // The left end is 60 thick and the right end 4; shapeStrip takes the two widths the other
        // way round.
        taper->setShape(200, 60, 4);
        show(taper, 200, 200, UColor(0, 0, 255, 255));
        auto* ring = new RingQuad(32);
        // The painted image fills only part of its texture storage's width.
        ring->copyTextureFrom(*source, source->uvRect.uRight);
        // Until this call the ring is collapsed on its centre. As 40 comes first, the texture's
        // top row lies on the inner circle.
        ring->setRadii(40, 70);
        show(ring, -250, -150, UColor(255, 255, 0, 255));
        auto* part = new PartialQuad();
        part->setSource(source);
        part->setRange(20, 10);
        show(part, 0, 50, UColor(0, 255, 255, 255));
        auto* frame = new NineSliceFrame(source);
        frame->setBorders(25, 10, 10, 25);
        frame->setSize(300, -1);
        show(frame, 200, 50, UColor(255, 0, 255, 255));
    }

    void addEffects() {
        scene->addChild(new Explosion(10, 0, -150, 0, 50, 200, 0, kTwoPi, 0.3, 0.6, 1, 2, kWhite));
        scene->addChild(new Smoke(5, 100, -150, 0, 10, 50, 0, kTwoPi, 2, 3, 1, 2, kWhite));
        scene->addChild(
            new SparkBurst(12, 250, -150, 0, 40, 120, 1.0f, 2.0f, UColor(0, 0, 0, 0), 1.0, 1.0f));
        scene->addChild(new GlintBurst(8, 300, -250, 0, 20, 80, 0, kTwoPi, kWhite, 1.0));
        scene->addChild(new Flare(-50, -250, 0, UColor(255, 128, 0, 255), 4.0f, 1.0, 0));
        scene->addChild(new Flare(0, -250, 0, UColor(255, 128, 0, 255), 2.0f, 1.0, 2));
    }

    std::unique_ptr<EffectTextures> textures;
    // Not owned here: a raw pointer obtained from textures in SetUp, to be used only while they
    // exist.
    Quad* source = nullptr;
    // Declared after textures, so it would also be destroyed before them if TearDown had not reset
    // it.
    std::unique_ptr<Context> scene;
};

TEST_F(EffectsWindow, DrawsEveryShapeAndEffectIntoAScreenshotThatDecodes) {
    scene->_clearColour = UColor(0, 0, 0, 1);
    addShapes();
    addEffects();
    // One short tick places the pieces of the effects.
    scene->JexBase::tick(0, 0.1);
    // Read after the tick and just before the draw, so that the comparison counts the draw alone.
    const int verticesBefore = JEX->_frameStats[STAT_VERTICES];
    scene->draw();
    EXPECT_GT(JEX->_frameStats[STAT_VERTICES], verticesBefore);
    graphics->saveScreenshot("effects.jpg");
    scene->releaseAllChildren();
    MemoryImageFile shot("effects.jpg", false);
    // Fatal, because counting pixels in an image of the wrong size would tell nothing.
    ASSERT_EQ(shot.width, graphics->screenWidth);
    ASSERT_EQ(shot.height, graphics->screenHeight);
    // Something was drawn over the black clear colour.
    int lit = 0;
    const uint8_t* bytes = shot.pixelBytes();
    for (size_t i = 0; i < size_t(shot.width) * size_t(shot.height); ++i) {
        // Each pixel takes four bytes, of which the fourth is left out. The sum must exceed 96, an
        // average of 32 a channel, so slight JPEG noise in the black does not count as lit.
        if (bytes[4 * i] + bytes[4 * i + 1] + bytes[4 * i + 2] > 96) ++lit;
    }
    // More than 2% of the pixels must be lit: on an 800 x 600 screen that is more than 9600.
    EXPECT_GT(lit, shot.width * shot.height / 50);
}

}  // namespace

#pragma once

#include <memory>

#include "gfx/FontQuad.h"
#include "support/MenuFixture.h"
#include "support/SceneResources.h"
#include "support/SceneRunner.h"
#include "support/SceneValues.h"

// The story scenes on the menu test engine: English texts, every font the
// scenes use made from blank glyph pages, and the scenes' art, sounds and
// music as blank stand-ins in the index.
class SceneFixture : public MenuFixture {
public:
    // A sixty-fourth of a second, the step the scenes are played in: scene
    // times stay exact in the logs.
    static constexpr double kStep = 1.0 / 64;

protected:
    void SetUp() override {
        MenuFixture::SetUp();
        large = std::make_unique<FontQuad>();
        large->addSourceTexture(textures->add("large", 12, 18, 94), 33);
        large->bUseStringCache = 0;
        outline = std::make_unique<FontQuad>();
        outline->addSourceTexture(textures->add("smallOutline", 6, 8, 94), 33);
        outline->bUseStringCache = 0;
        global->_fontLarge = large.get();
        global->_fontSmallOutline = outline.get();
        sceneResources = std::make_unique<SceneResources>(*textures);
    }

    void TearDown() override {
        sceneResources.reset();
        global->_fontLarge = nullptr;
        global->_fontSmallOutline = nullptr;
        outline.reset();
        large.reset();
        MenuFixture::TearDown();
    }

    std::unique_ptr<FontQuad> large;
    std::unique_ptr<FontQuad> outline;
    std::unique_ptr<SceneResources> sceneResources;
};

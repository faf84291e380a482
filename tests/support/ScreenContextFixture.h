#pragma once

#include <memory>

#include "gfx/Context.h"
#include "screens/MenuGlobal.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/EngineFixture.h"
#include "support/MenuGlobalWithoutMenu.h"

// A bare engine with an index of test textures, an application object and a
// screen that is the engine's current context, for pieces of screen
// furniture tested on their own.
class ScreenContextFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        textures = std::make_unique<EffectTextures>();
        global = std::make_unique<MenuGlobalWithoutMenu>();
        GLOBAL = global.get();
        screen = std::make_unique<Context>();
        engine()._currentContext = screen.get();
    }

    void TearDown() override {
        engine()._currentContext = nullptr;
        screen.reset();
        GLOBAL = nullptr;
        global.reset();
        textures.reset();
        EngineFixture::TearDown();
    }

    std::unique_ptr<EffectTextures> textures;
    std::unique_ptr<MenuGlobalWithoutMenu> global;
    std::unique_ptr<Context> screen;
};

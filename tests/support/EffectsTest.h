#pragma once

#include <gtest/gtest.h>

#include "core/Jex.h"
#include "support/EffectTextures.h"
#include "support/EngineScope.h"

// The unit fixture: an engine scope declared first, so that it goes last.
class EffectsTest : public ::testing::Test {
protected:
    int writes() const { return JEX->_frameStats[STAT_VBUFFER_WRITES]; }
    int vertices() const { return JEX->_frameStats[STAT_VERTICES]; }

    EngineScope engine;
    EffectTextures textures;
};

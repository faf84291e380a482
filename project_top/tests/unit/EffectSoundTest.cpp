#include <gtest/gtest.h>

#include <memory>

#include "effects/EffectSound.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/EngineScope.h"
#include "support/InstalledService.h"

namespace {

// With two players on one computer only local player 0's client plays the
// sounds that both clients' effects ask for; a server plays none.
TEST(EffectSoundTest, OnlyTheFirstLocalClientOrNoSessionPlays) {
    EngineScope engine;
    EXPECT_TRUE(EffectSound::isAudibleHere()) << "no network at all";
    JexNetwork network;
    InstalledService installed(engine.engine()._network, network);
    EXPECT_TRUE(EffectSound::isAudibleHere()) << "no current role";
    struct Case {
        bool bServer;
        uint8_t localPlayer;
        bool bAudible;
    };
    for (const Case& c : {Case{false, 0, true}, Case{false, 1, false}, Case{true, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.bServer << " " << int(c.localPlayer));
        auto role = std::make_unique<NetRole>(c.bServer);
        role->localPlayerIndex = c.localPlayer;
        EXPECT_EQ(EffectSound::isAudibleHere(), c.bAudible);
    }
}

}  // namespace

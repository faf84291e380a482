#pragma once

#include <memory>

#include "support/ChickenUfoBossResources.h"
#include "support/EnemySession.h"

// A game session whose index holds what the chicken and saucer bosses and
// their turrets look up.
class BossSession : public EnemySession {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EnemySession::SetUp());
        bosses = std::make_unique<ChickenUfoBossResources>(*textures);
    }

    void TearDown() override {
        bosses.reset();
        EnemySession::TearDown();
    }

    std::unique_ptr<ChickenUfoBossResources> bosses;
};

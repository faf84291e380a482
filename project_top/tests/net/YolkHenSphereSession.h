#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/EnemySession.h"
#include "support/YolkHenSphereResources.h"

// An in-process solo game with those bosses' resources, a gun for the
// scripted player and checks that both roles hold the same bosses.
class YolkHenSphereSession : public EnemySession {
protected:
    void SetUp() override {
        EnemySession::SetUp();
        bossResources = std::make_unique<YolkHenSphereResources>(*textures);
    }

    void TearDown() override {
        bossResources.reset();
        EnemySession::TearDown();
    }

    // Every live object of class T on the role, in the order they were made.
    template <class T>
    static std::vector<T*> allOf(const NetRole& role) {
        std::vector<T*> found;
        for (const auto& [uid, object] : role.objectMap) {
            if (auto* typed = dynamic_cast<T*>(object)) found.push_back(typed);
        }
        std::sort(found.begin(), found.end(),
                  [](const T* a, const T* b) { return a->objectUID < b->objectUID; });
        return found;
    }

    // How many objects of each class the role holds in a layer.
    static std::map<std::string, int> classesIn(const JexBase* layer) {
        std::map<std::string, int> counts;
        for (BasicLink* node = layer->_firstChild; node; node = node->_next) {
            ++counts[static_cast<JexBase*>(node)->getClass()->name.str()];
        }
        return counts;
    }

    // The objects agree, and so do the boss's health, place and state.
    void expectBossAgrees(const Enemy* boss) {
        expectEveryPeerAgrees();
        const auto* copy = mirror<Enemy>(*client, boss);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(boss->_health, copy->_health);
        EXPECT_NEAR(boss->position.x, copy->position.x, 1.0f);
        EXPECT_NEAR(boss->position.y, copy->position.y, 1.0f);
        EXPECT_EQ(boss->state, copy->state);
    }

    std::unique_ptr<YolkHenSphereResources> bossResources;
};

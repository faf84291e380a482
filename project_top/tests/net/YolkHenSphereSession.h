#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "support/EnemySession.h"

// The art and sounds of the yolk star, its guns and egg, the mother hen and
// the sphere ship, their shots and their death effects, as blank textures
// with the skin counts the bosses use and silent sounds.
class YolkHenSphereResources {
public:
    explicit YolkHenSphereResources(EffectTextures& textures) {
        textures.add("yolkSurface", 1024, 256, 1);
        textures.add("yolkRaygun", 128, 64, 1);
        textures.add("yolkWhite", 256, 256, 1);
        textures.add("yolkYolk", 128, 128, 1);
        textures.add("bossMotherHen", 256, 256, 2);
        textures.add("sphereship", 192, 192, 1);
        textures.add("taperBeamGreen", 64, 256, 2);
        textures.add("taperBeamRed", 64, 256, 2);
        textures.add("taperBeamYolk", 64, 256, 2);
        textures.add("bulletPurpleBolt", 32, 32, 1);
        for (const char* name : {"ring2", "splatWhite", "splatYolk"}) {
            if (!textures.resources.find(name, false)) textures.add(name, 64, 64, 1);
        }
        for (const char* name :
             {"yolkCrack1", "yolkCrack2", "yolkCrack3", "yolkCrack4", "eggShellCrack",
              "explosionBoss", "yolkBubble", "yolkBeamCharge", "zap3", "glassSqueak", "eggSplat"}) {
            if (textures.resources.find(name, false)) continue;
            _sounds.push_back(
                std::make_unique<Sound>((std::string(name) + ".ogg").c_str(), false, 1));
            textures.resources.addResource(name, _sounds.back().get());
        }
    }

private:
    std::vector<std::unique_ptr<Sound>> _sounds;
};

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

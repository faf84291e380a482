/*
 * Kills test enemies that carry a drop table and checks which items appear on the server and the
 * client. Each test goes through kill, which builds an enemy, gives it the table and lets it die
 * on the server; the items then turn up in the collectible layer, where the helpers count or list
 * them. The wave's count of power-ups limits atoms and gifts and outlives a kill, so clearItems
 * has to run between kills that are to be independent.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "enemies/CollectibleAtom.h"
#include "enemies/CollectibleCoin.h"
#include "enemies/CollectibleFood.h"
#include "enemies/CollectibleGift.h"
#include "support/EnemySession.h"

namespace {

class EnemyDropTest : public EnemySession {
protected:
    struct Drop {
        int kind;
        float chance;
        int count;
    };

    // An enemy with the table, placed at (x, y), killed on the server.
    void kill(const std::vector<Drop>& table, float x = 40.0f, float y = 80.0f) {
        Enemy* enemy = buildInWave<TestEnemy>([&](Enemy& e) {
            e.construct();
            e.setHealth(1);
            e.setPosition(x, y, 0.0f);
        });
        // The table is set on this one enemy after it was built, and die then runs as the server,
        // where the chances are rolled.
        for (const Drop& drop : table) enemy->setDrop(drop.kind, drop.chance, drop.count);
        as(server.get(), [&] { enemy->die(nullptr); });
    }

    static std::string kindOf(const JexBase* item) {
        if (dynamic_cast<const CollectibleAtom*>(item)) return "atom";
        if (dynamic_cast<const CollectibleGift*>(item)) return "gift";
        if (dynamic_cast<const CollectibleCoin*>(item)) return "coin";
        if (dynamic_cast<const CollectibleFood*>(item)) return "food";
        return "other";
    }

    // The kinds of the items in the role's collectible layer, counted.
    static std::map<std::string, int> itemsOf(const NetRole& role) {
        std::map<std::string, int> items;
        const JexBase* layer = rootOf(role)->gameController->collectibleLayer;
        for (BasicLink* node = layer->_firstChild; node; node = node->_next) {
            ++items[kindOf(static_cast<JexBase*>(node))];
        }
        return items;
    }

    // The type of a coin, food item or gift; -1 for an atom.
    static int typeOf(const Collectible* item) {
        if (auto* coin = dynamic_cast<const CollectibleCoin*>(item)) return coin->_type;
        if (auto* food = dynamic_cast<const CollectibleFood*>(item)) return food->_type;
        if (auto* gift = dynamic_cast<const CollectibleGift*>(item)) return gift->_type;
        return -1;
    }

    std::vector<Collectible*> items() const {
        std::vector<Collectible*> found;
        for (BasicLink* node = controller()->collectibleLayer->_firstChild; node;
             node = node->_next) {
            found.push_back(static_cast<Collectible*>(node));
        }
        return found;
    }

    // Releases the items over the network and sets the server's power-up count back to zero. The
    // client's count is not touched, so a test that depends on it must set it itself.
    void clearItems() {
        as(server.get(), [&] { controller()->collectibleLayer->netReleaseChildren(); });
        controller()->waveStats.powerupsSpawned.set(0);
    }
};

TEST_F(EnemyDropTest, TablesDropTheirItemsWithinTheWavesPowerUpLimit) {
    struct Case {
        const char* name;
        // Power-ups the wave has already counted when the enemy dies. With 1 and a table of three
        // gifts, the first gift brings the count to 2, twice the one player, so the other two are
        // refused.
        int powerupsBefore;
        std::vector<Drop> table;
        std::map<std::string, int> expected;
    };
    const Case cases[] = {
        // The atom ends the group of kinds 0 to 2: no gift.
        {"atom excludes gift",
         0,
         {{DROP_ATOM, 1.0f, 1}, {DROP_GIFT, 1.0f, 1}, {DROP_COIN, 1.0f, 3}},
         {{"atom", 1}, {"coin", 3}}},
        // The limit is tested for each item: one player, one power-up.
        {"second atom refused", 0, {{DROP_ATOM, 1.0f, 2}}, {{"atom", 1}}},
        // The atom's roll succeeds but makes nothing, and still ends the group.
        {"limit reached ends the group", 1, {{DROP_ATOM, 1.0f, 1}, {DROP_FOOD1, 1.0f, 1}}, {}},
        {"gift allowed up to twice the players", 1, {{DROP_GIFT, 1.0f, 3}}, {{"gift", 1}}},
        {"kinds after the group roll on their own",
         0,
         {{DROP_GOLDCOIN, 1.0f, 2},
          {DROP_FOOD8, 1.0f, 1},
          {DROP_FOODSMALL, 1.0f, 1},
          {DROP_FOOD0, 1.0f, 1}},
         {{"coin", 2}, {"food", 3}}},
        {"zero chances and counts drop nothing",
         0,
         {{DROP_ATOM, 0.0f, 1}, {DROP_COIN, 1.0f, 0}, {DROP_NONE, 1.0f, 5}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearItems();
        // This must follow clearItems, which sets the server's count to zero. Both peers get the
        // same starting count.
        controller()->waveStats.powerupsSpawned.set(c.powerupsBefore);
        controllerOf(*client)->waveStats.powerupsSpawned.set(c.powerupsBefore);
        kill(c.table);
        frames(2);
        // The maps must match exactly: itemsOf makes an entry only for a kind it met, so an
        // unexpected item, even one counted as other, fails the case.
        EXPECT_EQ(c.expected, itemsOf(*server));
        EXPECT_EQ(c.expected, itemsOf(*client));
    }
}

TEST_F(EnemyDropTest, ItemsAppearWhereTheEnemyDiedOnEveryPeer) {
    kill({{DROP_FOOD0, 1.0f, 2}, {DROP_GOLDCOIN, 1.0f, 1}}, -120.0f, 64.0f);
    ASSERT_EQ(3u, items().size());
    // The start point is checked before a frame runs, since the items move away from it
    // afterwards.
    for (Collectible* item : items()) {
        EXPECT_FLOAT_EQ(-120.0f, item->position.x);
        EXPECT_FLOAT_EQ(64.0f, item->position.y);
    }
    // They burst out the same way on every peer.
    frames(2);
    for (Collectible* item : items()) {
        auto* copy = mirror<Collectible>(*client, item);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(typeOf(item), typeOf(copy));
        EXPECT_NEAR(item->position.x, copy->position.x, 0.5f);
        EXPECT_NEAR(item->position.y, copy->position.y, 0.5f);
        EXPECT_EQ(controllerOf(*client)->collectibleLayer, copy->_parent);
    }
}

// A gold coin one time in sixteen; the atom or, when its roll fails, food
// of type 1, never both.
TEST_F(EnemyDropTest, RandomKindsDrawTheirTypes) {
    std::set<int> coinTypes;
    std::map<std::string, int> group;
    // At one gold coin in sixteen, 80 kills give five on average, so a run without one is rare.
    for (int i = 0; i < 80; ++i) {
        clearItems();
        kill({{DROP_COIN, 1.0f, 1}, {DROP_ATOM, 0.5f, 1}, {DROP_FOOD1, 1.0f, 1}});
        std::map<std::string, int> made = itemsOf(*server);
        // Indexing adds a zero for a kind that did not drop, so the sum is 1 whether the atom's
        // roll of 0.5 succeeded or the food took its place.
        EXPECT_EQ(1, made["atom"] + made["food"]);
        group["atom"] += made["atom"];
        group["food"] += made["food"];
        for (Collectible* item : items()) {
            if (dynamic_cast<CollectibleCoin*>(item)) coinTypes.insert(typeOf(item));
        }
    }
    EXPECT_EQ((std::set<int>{0, 1, 2}), coinTypes);
    EXPECT_GT(group["atom"], 0);
    EXPECT_GT(group["food"], 0);
}

TEST_F(EnemyDropTest, GiftWeaponsWidenWithThePlanet) {
    struct Case {
        int planet;
        int types;
    };
    for (const Case c : {Case{0, 3}, Case{1, 3}, Case{2, 4}, Case{3, 5}, Case{4, 6}, Case{7, 6}}) {
        SCOPED_TRACE(c.planet);
        controller()->planet = c.planet;
        std::set<int> seen;
        for (int i = 0; i < 60; ++i) {
            clearItems();
            kill({{DROP_GIFT, 1.0f, 1}});
            // Clearing before the kill leaves one item here and keeps the gift limit, two for one
            // player, from stopping the later kills.
            ASSERT_EQ(1u, items().size());
            seen.insert(typeOf(items().front()));
        }
        // Types count from 0, so n distinct types with n - 1 as the greatest are exactly 0 to n -
        // 1. On planet 3 that is five types, 0 to 4.
        EXPECT_EQ(c.types, int(seen.size()));
        EXPECT_EQ(c.types - 1, *seen.rbegin());
    }
}

}  // namespace

/*
 * Builds asteroids and comets on a test server with a client attached, and checks what both peers
 * hold. The server's object is built first; once a frame has run, the client's copy is looked up
 * from it and must exist before its fields are read. The removal tests keep just an object's id,
 * run a few frames and ask whether the id still resolves. The off-screen rule and the reading of
 * an index from a packet are called directly, with no rock built.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/Asteroid.h"
#include "enemies/Comet.h"
#include "enemies/FieldEdge.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "support/EnemySession.h"
#include "world/HitCircle.h"

namespace {

class DriftingRockTest : public EnemySession {
protected:
    // Sets the planet on both peers, because health and points are then compared on the server's
    // rock and the client's copy alike. Call it before building the rock under test.
    void setPlanet(int planet) {
        controllerOf(*server)->planet = planet;
        controllerOf(*client)->planet = planet;
    }

    Asteroid* makeAsteroid(int type, Vec3 where, float speed, float heading, int size) {
        return buildInWave<Asteroid>(
            [&](Asteroid& a) { a.construct(type, where, speed, heading, size); });
    }

    Comet* makeComet(Vec3 where, float speed, float heading, float scale) {
        return buildInWave<Comet>([&](Comet& c) { c.construct(where, speed, heading, scale); });
    }

    // Looks at the first circle in the list. An object without one gives 0, which fails the radius
    // checks, since each expected radius is well above that.
    static float circleRadius(const GameObject& object) {
        const auto* circle = static_cast<const HitCircle*>(object._hitCircles._firstChild);
        return circle ? circle->_radius : 0.0f;
    }
};

TEST_F(DriftingRockTest, AsteroidHealthPointsAndCoinsFollowSizeAndPlanet) {
    struct Case {
        int planet, size, health, points, coins;
        float radius;
    };
    // Health scales with size + 1: on planet 12, size 0 has 375 and size 2 has 3 × 375 = 1125.
    // Coins equal the size, and the radius depends on size alone, 14.4 on planet 0 and planet 12.
    const Case cases[] = {
        {0, 0, 100, 100, 0, 14.4f},  {1, 1, 200, 200, 1, 24.0f},   {1, 2, 300, 400, 2, 36.0f},
        {12, 0, 375, 650, 0, 14.4f}, {12, 2, 1125, 950, 2, 36.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "planet " << c.planet << " size " << c.size);
        setPlanet(c.planet);
        Asteroid* rock = makeAsteroid(0, Vec3(0, 0, 0), 100.0f, -kPi / 2, c.size);
        frame();
        Asteroid* copy = mirror<Asteroid>(*client, rock);
        ASSERT_NE(nullptr, copy);
        for (const Asteroid* a : {rock, copy}) {
            EXPECT_EQ(c.health, a->_health);
            EXPECT_EQ(c.points, a->_points);
            EXPECT_EQ(c.coins, a->_dropCount[DROP_COIN]);
            EXPECT_FLOAT_EQ(0.1f, a->_dropChance[DROP_COIN]);
            EXPECT_NEAR(c.radius, circleRadius(*a), 1e-4f);
        }
    }
}

TEST_F(DriftingRockTest, AsteroidFramesTurnFasterWithSpeedAndNeverShowTheLastSkin) {
    // The three pairs fit 0.25 + speed / 400: a speed of 100 gives 0.5 and 300 gives 1.0. The
    // first entry names std::pair so that the list's element type can be deduced for the bare
    // braces after it.
    for (const auto& [speed, rate] : {std::pair{0.0f, 0.25f}, {100.0f, 0.5f}, {300.0f, 1.0f}}) {
        Asteroid* rock = makeAsteroid(1, Vec3(0, 0, 0), speed, 0.0f, 1);
        EXPECT_FLOAT_EQ(rate, rock->_animRate);
    }
    // With speed 0 the rock stays at the centre, in view, so it is not removed during the long
    // watch below.
    Asteroid* rock = makeAsteroid(1, Vec3(0, 0, 0), 0.0f, 0.0f, 1);
    frame();
    Asteroid* copy = mirror<Asteroid>(*client, rock);
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(nullptr, copy->_texture);
    // Skins are compared by address, so the texture must keep its skins for the whole loop.
    const Skin* last = copy->_texture->skins.back().get();
    for (int i = 0; i < 400; ++i) {
        frame();
        ASSERT_NE(last, copy->skin);
    }
}

// The server lets a rock go once it is out of view and not coming back; a
// rock off the screen but moving towards it stays.
TEST_F(DriftingRockTest, AsteroidsLeaveOnlyOutOfViewAndMovingAway) {
    struct Case {
        Vec3 where;
        float heading;
        bool removed;
    };
    const Case cases[] = {
        {Vec3(0, -400, 0), -kPi / 2, true},   // below, falling
        {Vec3(0, 400, 0), -kPi / 2, false},   // above, falling in
        {Vec3(520, 0, 0), 0.0f, true},        // right, flying out
        {Vec3(-520, 0, 0), 0.0f, false},      // left, flying in
        {Vec3(0, -310, 0), -kPi / 2, false},  // centre beyond the edge, picture still in view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.where.x << "," << c.where.y);
        // At speed 1 the rock hardly moves in two frames, so the outcome rests on its place and
        // heading. The id is kept instead of the pointer, which must not be used once the rock is
        // removed.
        const int uid = makeAsteroid(0, c.where, 1.0f, c.heading, 2)->objectUID;
        frames(2);
        EXPECT_EQ(c.removed, server->tryFindObject(uid) == nullptr);
    }
}

TEST_F(DriftingRockTest, EdgeRuleCountsAStillVelocityAsLeaving) {
    struct Case {
        Vec3 position, velocity;
        float margin;
        bool leaving;
    };
    // The edges lie at 400 across and 300 up, plus the margin, and a point exactly on them is not
    // leaving. With a margin of 200 the upper limit is 500, so 400 stays and 501 leaves. Just the
    // velocity along the crossed axis counts: at x = -401 a purely vertical motion is still
    // leaving.
    const Case cases[] = {
        {Vec3(401, 0, 0), Vec3(0, 0, 0), 0.0f, true},
        {Vec3(401, 0, 0), Vec3(-1, 0, 0), 0.0f, false},
        {Vec3(-401, 0, 0), Vec3(0, 5, 0), 0.0f, true},
        {Vec3(0, 301, 0), Vec3(0, -300, 0), 0.0f, false},
        {Vec3(0, -301, 0), Vec3(0, -300, 0), 0.0f, true},
        {Vec3(0, 400, 0), Vec3(0, 300, 0), 200.0f, false},
        {Vec3(0, 501, 0), Vec3(0, 300, 0), 200.0f, true},
        {Vec3(400, 300, 0), Vec3(1, 1, 0), 0.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.leaving, FieldEdge::isLeaving(c.position, c.velocity, c.margin))
            << c.position.x << "," << c.position.y << " margin " << c.margin;
    }
}

TEST_F(DriftingRockTest, CometsHaveTheSameHealthEverywhereAndACircleBySize) {
    for (int planet : {0, 1, 12}) {
        setPlanet(planet);
        for (float scale : {0.16f, 1.0f}) {
            Comet* comet = makeComet(Vec3(0, 0, 0), 150.0f, kPi / 2, scale);
            frame();
            Comet* copy = mirror<Comet>(*client, comet);
            ASSERT_NE(nullptr, copy);
            for (const Comet* c : {comet, copy}) {
                EXPECT_EQ(300, c->_health);
                EXPECT_EQ(1000, c->_points);
                EXPECT_NEAR(100.0f * scale, circleRadius(*c), 0.05f);
                EXPECT_FLOAT_EQ(1.0f, c->_dropChance[DROP_COIN]);
                EXPECT_FLOAT_EQ(0.02f, c->_dropChance[DROP_ATOM]);
            }
            // Only client copies carry the tail and spin.
            EXPECT_EQ(nullptr, comet->_tail.get());
            EXPECT_NE(nullptr, copy->_tail.get());
            // The server's comet keeps its starting angle, the heading plus an eighth of kPi,
            // while the client's copy must have turned from it, either way, within the one frame.
            EXPECT_FLOAT_EQ(kPi / 2 + kPi / 8, comet->rotation.z);
            EXPECT_GT(std::fabs(copy->rotation.z - (kPi / 2 + kPi / 8)), 0.005f);
        }
    }
}

// A comet rises from well below the screen: it stays there, and goes only
// after passing the top edge by twice its picture's scaled width.
TEST_F(DriftingRockTest, CometsLeaveOnlyWellPastTheEdgeTheyAreHeadingFor) {
    // Out of view above the top edge, within the margin of 2 × 256 × 0.25.
    const float withinMargin = 300 + 2 * 256 * 0.25f - 40;
    // The margin is 128, so the upper limit is 428. The comet at 388 is inside it and stays; of
    // the two at 468, the rising one goes and the falling one stays because it is coming back.
    const int rising = makeComet(Vec3(0, -556, 0), 10.0f, kPi / 2, 0.25f)->objectUID;
    const int past = makeComet(Vec3(0, withinMargin + 80, 0), 10.0f, kPi / 2, 0.25f)->objectUID;
    const int near = makeComet(Vec3(0, withinMargin, 0), 1.0f, kPi / 2, 0.25f)->objectUID;
    const int falling = makeComet(Vec3(0, withinMargin + 80, 0), 1.0f, -kPi / 2, 0.25f)->objectUID;
    frames(3);
    EXPECT_NE(nullptr, server->tryFindObject(rising));
    EXPECT_EQ(nullptr, server->tryFindObject(past));
    // Three frames are enough for the removal to reach the client as well.
    EXPECT_EQ(nullptr, client->tryFindObject(past));
    EXPECT_NE(nullptr, server->tryFindObject(near));
    EXPECT_NE(nullptr, server->tryFindObject(falling));
}

TEST_F(DriftingRockTest, ConstructionRefusesSizesAndTypesOutOfRange) {
    // These are the values just outside the valid range 0 to 2.
    for (int32_t sent : {-1, 3}) {
        Packet packet(0, -1);
        packet.doInt(sent);
        packet.rewindToRead();
        // Starting from 7 shows that a refused index is overwritten with 0 and not left as it was.
        int32_t read = 7;
        CallArg::Index<Asteroid::SIZE_COUNT>::serialize(packet, read);
        EXPECT_EQ(0, read);
        EXPECT_TRUE(packet.failed());
    }
    Packet packet(0, -1);
    int32_t sent = 2;
    packet.doInt(sent);
    packet.rewindToRead();
    int32_t read = 7;
    CallArg::Index<Asteroid::SIZE_COUNT>::serialize(packet, read);
    EXPECT_EQ(2, read);
    EXPECT_FALSE(packet.failed());
}

}  // namespace

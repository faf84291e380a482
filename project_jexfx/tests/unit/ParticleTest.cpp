/*
 * Checks single particles and the emitters that spawn them, from birth to release. An emitter
 * creates its particles as children while it is constructed, drawing their properties from
 * std::rand, so tests that depend on those draws seed it first. Ticks then advance the particles,
 * drop the dead ones and finally end the emitter. The helpers read the children and their start
 * and end points directly, which lets a burst be checked before it has been ticked.
 */
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/MathConstants.h"
#include "gfx/Colours.h"
#include "particles/Explosion.h"
#include "particles/Particle.h"
#include "particles/ParticleEmitter.h"
#include "particles/Smoke.h"
#include "support/EffectsTest.h"

namespace {

class ParticleTest : public EffectsTest {
protected:
    void SetUp() override { textures.addEffectTextures(); }

    Texture* frames() { return static_cast<Texture*>(textures.resources.find("explosion", true)); }

    // Walks the child list in its link order. The cast is unchecked, so the emitter may hold
    // nothing but particles. The pointers are borrowed: the emitter still owns the particles, and
    // a later tick can release them.
    static std::vector<Particle*> particlesOf(JexBase& emitter) {
        std::vector<Particle*> found;
        for (BasicLink* node = emitter._firstChild; node; node = node->_next) {
            found.push_back(static_cast<Particle*>(node));
        }
        return found;
    }

    static float travelOf(const Particle& p) {
        return std::hypot(p._end.x - p._start.x, p._end.y - p._start.y);
    }

    // The result lies between -π and π, whereas a particle's turn can lie outside that range, so
    // the two can only be compared modulo a full turn.
    static float directionOf(const Particle& p) {
        return std::atan2(p._end.y - p._start.y, p._end.x - p._start.x);
    }
};

// A particle of rate 2 over 100 units with the eight frames of "explosion",
// ticked to each age: it eases out to its end and plays its frames.
TEST_F(ParticleTest, ParticleSlidesAndPlaysItsFramesOverItsLife) {
    Particle particle(10, 20, 5, 100, 0, 2.0, 1.5f, true, UColor(1, 2, 3, 4), frames());
    EXPECT_TRUE(particle.bSkipVisibility);
    // A new particle has no skin yet; its first tick picks one, even with a time step of zero.
    EXPECT_EQ(particle.skin, nullptr);
    EXPECT_FLOAT_EQ(particle.scale.x, 1.5f);
    EXPECT_FLOAT_EQ(particle.scale.y, 1.5f);
    EXPECT_EQ(particle.rotation.z, 0.0f);
    struct Step {
        double dt;
        float x;
        int frame;
    };
    // Rate 2 gives a life of 0.5 s. With progress p, x is 10 + 100·(1 - (1 - p)²) and the frame is
    // 7p rounded down: at 0.25 s p is 0.5, which gives 85 and frame 3. Frame 7 appears only at p =
    // 1.
    const Step steps[] = {
        {0.0, 10, 0},
        {0.25, 85, 3},
        {0.245, 109.99f, 6},
        {0.005, 110, 7},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(particle.timeInState);
        particle.tick(0, s.dt);
        ASSERT_FALSE(particle.bDead);
        EXPECT_NEAR(particle.position.x, s.x, 0.01f);
        EXPECT_FLOAT_EQ(particle.position.y, 20.0f);
        EXPECT_FLOAT_EQ(particle.position.z, 5.0f);
        EXPECT_EQ(particle.skin, frames()->skins[size_t(s.frame)].get());
    }
    // Reaching p = 1 does not kill the particle; only a tick past the end does, and it leaves the
    // particle at its end point.
    particle.tick(0, 0.001);
    EXPECT_TRUE(particle.bDead);
    EXPECT_NEAR(particle.position.x, 110, 0.01f);
}

TEST_F(ParticleTest, EmitterWithoutParticlesDiesInItsFirstTick) {
    // A negative count behaves like zero and creates no children.
    for (int count : {0, -3}) {
        ParticleEmitter emitter(count, 0, 0, 0, 10, 20, 0, kTwoPi, 1, 2, 1, 2, true, kWhite,
                                frames());
        EXPECT_EQ(emitter.countChildren(), 0);
        emitter.tick(0, 0.01);
        EXPECT_TRUE(emitter.bDead);
    }
}

// Each particle's end point carries its direction and travel; a partial fan
// shortens a particle's drawn travel by cos(w·π/2), w being its place in the fan.
TEST_F(ParticleTest, BurstFansParticlesOutWithinTheirRanges) {
    struct Case {
        float direction, spread;
    };
    const Case cases[] = {{1.0f, 0.0f}, {1.0f, kPi / 2}, {-2.0f, 3.0f}, {0.5f, kTwoPi}};
    // A fixed seed makes every run with the same library check the same bursts.
    std::srand(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " spread " << c.spread);
        ParticleEmitter emitter(40, 5, 6, 7, 50, 200, c.direction, c.spread, 0.3, 0.6, 3, 6, true,
                                UColor(9, 9, 9, 9), frames());
        ASSERT_EQ(emitter.countChildren(), 40);
        for (Particle* p : particlesOf(emitter)) {
            EXPECT_FLOAT_EQ(p->_start.x, 5.0f);
            EXPECT_FLOAT_EQ(p->_start.y, 6.0f);
            EXPECT_FLOAT_EQ(p->_end.z, 7.0f);
            EXPECT_GE(p->_rate, 0.3f);
            EXPECT_LT(p->_rate, 0.6f);
            EXPECT_GE(p->scale.x, 3.0f);
            EXPECT_LT(p->scale.x, 6.0f);
            EXPECT_EQ(p->scale.x, p->scale.y);
            EXPECT_EQ(p->color.toWord(), UColor(9, 9, 9, 9).toWord());
            // Oriented particles turn along their direction.
            if (c.spread == 0.0f) {
                EXPECT_FLOAT_EQ(p->rotation.z, c.direction);
                // Without a spread the turn does not reveal the particle's place in the fan, so
                // its shortening is unknown and only the upper limit can be checked. Leaving here
                // also avoids dividing by a spread of zero below.
                EXPECT_LT(travelOf(*p), 200.0f);
                continue;
            }
            // Recovers the place in the fan from the turn, with -1 and 1 as its edges. For
            // direction 1 and spread π/2, a turn of 1 + π/8 gives w = 0.5 and a shortening of
            // cos(π/4), about 0.707, so a travel of 100 is drawn as 70.7.
            const float w = (p->rotation.z - c.direction) / (c.spread / 2);
            EXPECT_GE(w, -1.0f);
            EXPECT_LT(w, 1.0f);
            const float shrink = c.spread < kTwoPi ? std::cos(w * kPi / 2) : 1.0f;
            // Near the fan's edges the drawn travel is almost zero; its direction is then mostly
            // rounding error, and dividing by shrink would magnify that error.
            if (shrink < 0.01f) continue;
            // The remainder removes whole turns: around direction -2 with spread 3, turns go down
            // to -3.5, which atan2 reports as about 2.78.
            EXPECT_NEAR(std::remainder(directionOf(*p) - p->rotation.z, kTwoPi), 0.0f, 1e-3f);
            const float drawn = travelOf(*p) / shrink;
            EXPECT_GE(drawn, 50.0f - 0.01f);
            EXPECT_LT(drawn, 200.0f + 0.01f);
        }
    }
}

// Four draws per particle, a fifth for its turn when it is not oriented, also
// when a range is empty; equal ends give their exact value.
TEST_F(ParticleTest, EachParticleDrawsFourOrFiveNumbers) {
    for (bool bOrient : {true, false}) {
        SCOPED_TRACE(bOrient);
        std::srand(99);
        std::vector<int> sequence;
        for (int i = 0; i < 12; ++i) sequence.push_back(std::rand());
        std::srand(99);
        // Every range has equal ends, so the draws cannot affect the values but must still be
        // made. The full circle keeps the travel of 30 unshortened.
        ParticleEmitter emitter(2, 0, 0, 0, 30, 30, 0, kTwoPi, 2.0, 2.0, 1.5f, 1.5f, bOrient,
                                kWhite, frames());
        // The next number shows how many were used: two particles take 2 · 4 = 8 when oriented and
        // 2 · 5 = 10 otherwise.
        EXPECT_EQ(std::rand(), sequence[bOrient ? 8 : 10]);
        for (Particle* p : particlesOf(emitter)) {
            EXPECT_EQ(p->_rate, 2.0);
            EXPECT_EQ(p->scale.x, 1.5f);
            EXPECT_FLOAT_EQ(travelOf(*p), 30.0f);
        }
    }
}

TEST_F(ParticleTest, DeadParticlesAreReleasedAndTheEmitterGoesWithTheLast) {
    std::srand(3);
    JexBase layer;
    auto* emitter =
        new ParticleEmitter(6, 0, 0, 0, 10, 20, 0, kTwoPi, 2.0, 4.0, 1, 2, false, kWhite, frames());
    layer.addChild(emitter);
    layer.tick(0, 0.1);
    EXPECT_EQ(emitter->countChildren(), 6);
    // Every particle lives between a quarter and half a second.
    int previous = 6;
    for (int i = 0; i < 3; ++i) {
        layer.tick(0, 0.1);
        const int left = emitter->countChildren();
        EXPECT_LE(left, previous);
        previous = left;
    }
    // A life is 1 / rate, so by 0.4 s every particle with a rate above 2.5 has expired. Which
    // rates occur depends on the seed.
    EXPECT_LT(previous, 6);
    // The total is now 0.51 s, past the longest life of 0.5 s. The last particles and the emitter
    // go in this same tick, so the emitter pointer must not be used afterwards.
    layer.tick(0, 0.11);
    EXPECT_EQ(layer.countChildren(), 0);
}

TEST_F(ParticleTest, ExplosionAndSmokeUseTheirTexturesWithRandomTurns) {
    Explosion explosion(3, 0, 0, 0, 50, 200, 0, kTwoPi, 0.3, 0.6, 3, 6, UColor(1, 1, 1, 1));
    Smoke smoke(3, 0, 0, 0, 10, 50, 0, kTwoPi, 2, 3, 1.5f, 3, UColor(2, 2, 2, 2));
    // A tick of no length gives the particles their first frame without ageing them.
    explosion.tick(0, 0);
    smoke.tick(0, 0);
    Texture* smokeFrames = static_cast<Texture*>(textures.resources.find("smoke", true));
    for (Particle* p : particlesOf(explosion)) {
        EXPECT_EQ(p->_texture, frames());
        EXPECT_EQ(p->skin, frames()->skins[0].get());
    }
    for (Particle* p : particlesOf(smoke)) {
        EXPECT_EQ(p->_texture, smokeFrames);
        EXPECT_EQ(p->color.toWord(), UColor(2, 2, 2, 2).toWord());
    }
}

}  // namespace

// Particle effects: how many come out, how long they live, how they fly, and that a seed repeats a run.

#include <gtest/gtest.h>

#include <cmath>

#include "../core/EngineFixture.h"
#include "platform/EngineComponents.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/render/ParticleEffect.h"

namespace platform {
namespace {

// Drives particle effects by hand and compares what is left alive with numbers worked out
// beforehand. Tests make an effect through `MakeEffect`, set its public fields, step it and read
// `GetParticles`. Most steps go straight to `Advance` with a chosen length and emitter position,
// so the engine's clock and the object's own place play no part. The one test that runs engine
// frames takes both from the engine and the object's transform instead.
class ParticleEffectTest : public ::testing::Test {
protected:
    ParticleEffectTest() { RegisterEngineComponents(); }

    ParticleEffect& MakeEffect(Vec3 position = {0, 0, 0}) {
        SceneObject& o = engine.CreateObject("Sparkles");
        o.GetTransform().SetPosition(position);
        return *o.AddComponent<ParticleEffect>();
    }

    ScopedLogCapture log;
    Engine engine{test::FixedStepOptions(0.1)};
};

TEST_F(ParticleEffectTest, ParticlesComeOutAtTheRate) {
    const struct {
        float rate;
        float step;
        int steps;
        size_t expected;
    } cases[] = {
        {10, 0.05f, 20, 10},      // half a particle a step adds up
        {30, 1.0f / 60, 60, 30},  // steps that are not exact in binary
        {7, 0.3f, 1, 2},          // the fraction left over waits for the next step
        {7, 0.3f, 2, 4},         {0, 0.1f, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " per second, " << c.steps << " steps of " << c.step);
        ParticleEffect& effect = MakeEffect();
        effect.Rate = c.rate;
        // Longer than the longest run here, which lasts one second, so no particle dies and the
        // count is everything that came out.
        effect.Lifetime = 100;
        for (int i = 0; i < c.steps; ++i) effect.Advance(c.step, {0, 0, 0});
        EXPECT_EQ(effect.GetParticles().size(), c.expected);
    }
}

TEST_F(ParticleEffectTest, ParticlesDieAtTheEndOfTheirLifetimeAndStopComingWhenStopped) {
    ParticleEffect& effect = MakeEffect();
    effect.Rate = 10;
    effect.Lifetime = 0.5f;
    // 10 a second for 0.1 s makes exactly one particle. It starts at age 0 when this step ends,
    // which is why the age checked below is 0.35 and not 0.45.
    effect.Advance(0.1f, {0, 0, 0});
    ASSERT_EQ(effect.GetParticles().size(), 1u);
    effect.Stop();
    effect.Advance(0.35f, {0, 0, 0});
    ASSERT_EQ(effect.GetParticles().size(), 1u);
    EXPECT_NEAR(effect.GetParticles()[0].age, 0.35f, 1e-6f);
    EXPECT_NEAR(effect.LifeFraction(effect.GetParticles()[0]), 0.7f, 1e-5f);
    // Older particles are smaller and fainter.
    EXPECT_LT(effect.SizeOf(effect.GetParticles()[0]), effect.StartSize);
    EXPECT_LT(effect.ColorOf(effect.GetParticles()[0]).a, effect.ParticleColor.a);
    // The age would reach 0.35 + 0.2 = 0.55, past the lifetime of 0.5.
    effect.Advance(0.2f, {0, 0, 0});
    EXPECT_TRUE(effect.GetParticles().empty());

    effect.Play();
    // 10 a second for 0.25 s is 2.5, so two come out and the half waits.
    effect.Advance(0.25f, {0, 0, 0});
    EXPECT_EQ(effect.GetParticles().size(), 2u);
    effect.Clear();
    EXPECT_TRUE(effect.GetParticles().empty());
}

TEST_F(ParticleEffectTest, ParticlesFlyOutAtTheirSpeedAndFall) {
    ParticleEffect& effect = MakeEffect();
    effect.Rate = 1000;
    effect.Lifetime = 10;
    effect.Speed = 2;
    effect.Gravity = 9.8f;
    const Vec3 emitter(1, 2, 3);
    effect.Advance(0.01f, emitter);  // ten particles at the emitter
    effect.Stop();
    ASSERT_EQ(effect.GetParticles().size(), 10u);
    // The far-off emitter must not move particles already thrown out. Fifty steps of 0.01 s make
    // the 0.5 s of `t`.
    for (int i = 0; i < 50; ++i) effect.Advance(0.01f, {100, 100, 100});
    const float t = 0.5f;
    // The exact fall under constant gravity, 1.225 down. Adding velocity times step with the
    // velocity of the step's start or end would miss it by about 0.025, far beyond the tolerance
    // of 1e-3.
    const Vec3 fallen(0, -0.5f * 9.8f * t * t, 0);
    Vec3 sumOfDirections(0);
    for (const auto& p : effect.GetParticles()) {
        const Vec3 flown = p.position - emitter - fallen;
        EXPECT_NEAR(glm::length(flown), 2 * t, 1e-3f);
        // `flown.y / t` recovers the upward speed at the start, from which gravity has taken 9.8 *
        // t.
        EXPECT_NEAR(p.velocity.y, flown.y / t - 9.8f * t, 1e-3f);
        // Ten equal unit vectors would add up to length 10, so a sum below 9 needs some spread.
        sumOfDirections += flown / glm::length(flown);
    }
    // Random directions, not all the same one.
    EXPECT_LT(glm::length(sumOfDirections), 9.0f);
}

TEST_F(ParticleEffectTest, TheSameSeedRepeatsARunAndAnotherSeedDoesNot) {
    const auto run = [&](int seed) {
        ParticleEffect& effect = MakeEffect();
        // Set before the first step, so that no particle has yet been drawn from another seed.
        effect.Seed = seed;
        effect.Rate = 50;
        // 2.5 particles a step, 25 after ten steps.
        for (int i = 0; i < 10; ++i) effect.Advance(0.05f, {0, 0, 0});
        std::vector<Vec3> positions;
        for (const auto& p : effect.GetParticles()) positions.push_back(p.position);
        return positions;
    };
    const auto first = run(3);
    ASSERT_EQ(first.size(), 25u);
    EXPECT_EQ(run(3), first);
    EXPECT_NE(run(4), first);
}

TEST_F(ParticleEffectTest, TheFrameAdvancesItAndParticlesStayWhereTheyWereThrownOut) {
    ParticleEffect& effect = MakeEffect({1, 2, 3});
    effect.Rate = 10;
    // With no speed a particle keeps the exact position it came out at, so the positions below can
    // be compared for equality.
    effect.Speed = 0;
    effect.Lifetime = 100;
    engine.RunFrames(3);  // 0.1 s a frame
    ASSERT_EQ(effect.GetParticles().size(), 3u);
    effect.GetTransform().SetPosition({-5, 0, 0});
    engine.RunFrames(2);
    ASSERT_EQ(effect.GetParticles().size(), 5u);
    // New particles are added at the end: the first three came out at the old place, the last two
    // after the move.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(effect.GetParticles()[i].position, i < 3 ? Vec3(1, 2, 3) : Vec3(-5, 0, 0)) << i;
    }
    // With a lifetime of 100 no particle is due to die, so an unchanged count shows that a
    // switched-off object throws out no new ones.
    effect.GetObject().SetActive(false);
    engine.RunFrames(2);
    EXPECT_EQ(effect.GetParticles().size(), 5u);
}

TEST_F(ParticleEffectTest, AFloodOfParticlesIsCapped) {
    ParticleEffect& effect = MakeEffect();
    effect.Rate = 1e6f;
    effect.Lifetime = 100;
    // One step asks for 100000 particles.
    effect.Advance(0.1f, {0, 0, 0});
    EXPECT_EQ(effect.GetParticles().size(), ParticleEffect::kMaxParticles);
}

}  // namespace
}  // namespace platform

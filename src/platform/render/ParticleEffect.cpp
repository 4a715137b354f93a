/*
 * Simulates point particles on the CPU and hands the effect to the world draw list while it has
 * some out. Each frame passes game time and the object's position to Advance, which ages, moves
 * and removes old particles before adding the ones due; Emit adds a burst outside that rate. Both
 * draw directions from one random source, so the order of calls decides which particle gets which
 * direction.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/render/WorldDrawList.h"

namespace platform {

void ParticleEffect::OnSetUp() {
    // Going through uint32_t keeps a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    random_.Seed(uint64_t(uint32_t(Seed)));
    seededWith_ = Seed;
    seeded_ = true;
}

void ParticleEffect::OnEveryFrame() {
    Advance(GetEngine().GetTime().DeltaTime(), GetTransform().GetPosition());
}

void ParticleEffect::Clear() {
    if (!particles_.empty()) MarkRedraw();
    particles_.clear();
    owed_ = 0;
}

void ParticleEffect::MarkRedraw() const {
    if (const Scene* scene = GetObject().GetScene()) scene->MarkRedraw();
}

Vec3 ParticleEffect::RandomDirection() {
    // Uniform over the sphere: height uniform in -1..1, angle uniform round it.
    const float y = random_.Range(-1.0f, 1.0f);
    const float angle = random_.Range(0.0f, 2 * std::numbers::pi_v<float>);
    // Rounding could take 1 - y * y just below zero near the poles, and the square root would then
    // be NaN.
    const float r = std::sqrt(std::max(0.0f, 1 - y * y));
    return {r * std::cos(angle), y, r * std::sin(angle)};
}

void ParticleEffect::Advance(float seconds, Vec3 emitterPosition) {
    // Covers a call made before OnSetUp and a Seed changed since the last seeding; an unchanged
    // seed lets the sequence run on.
    if (!seeded_ || seededWith_ != Seed) {
        random_.Seed(uint64_t(uint32_t(Seed)));
        seededWith_ = Seed;
        seeded_ = true;
    }
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0)) return;
    if (!particles_.empty() || Emitting) MarkRedraw();

    const Vec3 fall(0, -Gravity * seconds, 0);
    for (Particle& p : particles_) {
        p.age += seconds;
        // Position uses the velocity from before this step plus half the fall, which is exact for
        // constant gravity. With Gravity 10 and 0.1 seconds, fall is -1 and the extra drop is
        // 0.05.
        p.position += p.velocity * seconds + 0.5f * fall * seconds;
        p.velocity += fall;
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= Lifetime; });

    if (!Emitting || !(Rate > 0)) {
        // Dropping the fraction means a restarted stream begins counting from zero.
        owed_ = 0;
        return;
    }
    owed_ += double(Rate) * double(seconds);
    // At Rate 20 and 60 frames a second a third of a particle is owed per frame, so one appears
    // every third frame. The small allowance stops a sum of 0.99999 from delaying it; what is owed
    // may then dip slightly below zero.
    const auto due = int64_t(std::floor(owed_ + 1e-4));
    owed_ -= double(due);
    for (int64_t i = 0; i < due; ++i) {
        // The whole count has already left owed_, so particles refused at the cap are lost, not
        // made up later.
        if (particles_.size() >= kMaxParticles) break;
        particles_.push_back({emitterPosition, RandomDirection() * Speed, 0});
    }
}

void ParticleEffect::Emit(int count) {
    if (!seeded_ || seededWith_ != Seed) {
        random_.Seed(uint64_t(uint32_t(Seed)));
        seededWith_ = Seed;
        seeded_ = true;
    }
    const Vec3 from = GetTransform().GetPosition();
    for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
        particles_.push_back({from, RandomDirection() * Speed, 0});
    }
}

float ParticleEffect::SizeOf(const Particle& p) const {
    const float t = std::clamp(LifeFraction(p), 0.0f, 1.0f);
    return StartSize * (1 - 0.6f * t);
}

Color ParticleEffect::ColorOf(const Particle& p) const {
    const float t = std::clamp(LifeFraction(p), 0.0f, 1.0f);
    Color c = ParticleColor;
    // The squared fade keeps particles bright early on: halfway through life 75% of the alpha is
    // left.
    c.a *= 1 - t * t;
    return c;
}

}  // namespace platform

namespace platform {

void ParticleEffect::Describe(ClassBuilder<ParticleEffect>& c) {
    c.Field("Color", &ParticleEffect::ParticleColor);
    c.Field("StartSize", &ParticleEffect::StartSize).AtLeast(0);
    c.Field("Lifetime", &ParticleEffect::Lifetime).AtLeast(0);
    c.Field("Rate", &ParticleEffect::Rate).AtLeast(0);
    c.Field("Speed", &ParticleEffect::Speed);
    c.Field("Gravity", &ParticleEffect::Gravity);
    c.Field("Emitting", &ParticleEffect::Emitting);
    c.Field("Seed", &ParticleEffect::Seed);
    c.Operation("Play", &ParticleEffect::Play);
    c.Operation("Stop", &ParticleEffect::Stop);
    c.Operation("Clear", &ParticleEffect::Clear);
}

}  // namespace platform

namespace platform {

void ParticleEffect::AddTo(WorldDrawList& list, WorldLayerDrawList&) const {
    if (!particles_.empty()) list.effects.push_back(this);
}

}  // namespace platform

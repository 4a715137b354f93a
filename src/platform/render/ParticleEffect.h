#pragma once
/// A stream of small soft dots thrown out from its object: sparkles when a jelly lands in its pipe, a puff
/// when a level is won. Each particle flies in a random direction at `Speed`, falls with `Gravity`, and
/// shrinks and fades out over its `Lifetime`. Particles live in world space: moving the object later does
/// not move the ones already out. The simulation runs on the CPU, advanced in every frame by game time,
/// and draws its random numbers from its own seeded source, so a run with a fixed frame duration repeats
/// exactly.

#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/maths/Random.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/render/Drawable.h"

namespace platform {

class ParticleEffect : public Drawable {
public:
    void AddTo(WorldDrawList& list, WorldLayerDrawList& layer) const override;
    // Settings
    Color ParticleColor{1, 1, 1, 1};
    /// Diameter of a new particle in world units.
    float StartSize = 0.2f;
    /// Seconds a particle lives.
    float Lifetime = 1;
    /// Particles thrown out per second (0: none).
    float Rate = 20;
    /// Starting speed in world units per second.
    float Speed = 1;
    /// Downward acceleration in world units per second squared.
    float Gravity = 0;
    /// Whether new particles are thrown out; those already out live on either way.
    bool Emitting = true;
    /// Starts the random sequence the directions are drawn from.
    int Seed = 1;

    static void Describe(ClassBuilder<ParticleEffect>& c);

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        /// Seconds since it was thrown out.
        float age = 0;
    };

    /// At most this many particles are out at once; more are not thrown out until some have died.
    static constexpr size_t kMaxParticles = 4096;

    void OnSetUp() override;
    void OnEveryFrame() override;

    /// Moves the simulation on by `seconds`: particles age, move and fall, those past their lifetime
    /// die, then the new ones due at `Rate` appear at `emitterPosition`.
    void Advance(float seconds, Vec3 emitterPosition);
    /// Throws out `count` particles at once from where the object stands, whether emitting or not: a
    /// burst. At most `kMaxParticles` are out at once.
    void Emit(int count);
    /// Starts or stops throwing out new particles.
    void Play() { Emitting = true; }
    void Stop() { Emitting = false; }
    /// Removes every particle now.
    void Clear();

    const std::vector<Particle>& GetParticles() const { return particles_; }
    /// How far through its life `p` is, 0 to 1.
    float LifeFraction(const Particle& p) const { return Lifetime > 0 ? p.age / Lifetime : 1.0f; }
    /// The diameter and the colour (fading out) of `p` now.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

private:
    /// Marks the engine's redraw note: the particles on show change.
    void MarkRedraw() const;
    Vec3 RandomDirection();

    std::vector<Particle> particles_;
    Random random_;
    int seededWith_ = 0;
    bool seeded_ = false;
    /// Fractions of a particle owed from earlier steps.
    double owed_ = 0;
};

}  // namespace platform

// The 3D physics world at the jelly game's load: 50 jellies of 12 point bodies, each point tied to its
// jelly's centre by a stiff spring and each centre held by a fixed joint to a kinematic holder that is
// dragged around. The engine's world (components, transform sync, contact pairs) beside a plain Bullet
// world doing the same work, a ray cast among the bodies, and the memory one point body takes.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpringJoint.h"

// Counts the bytes every allocation asks for (the engine's and Bullet's), for the memory figure.
static std::atomic<size_t> g_allocatedBytes{0};

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// The running total counts the bytes asked for and is never lowered by the deletes below, so a
// difference between two readings includes blocks already freed. A request for 0 bytes becomes
// malloc(1), because operator new must return a non-null pointer and malloc(0) may return null.
void* operator new(size_t size) {
    g_allocatedBytes += size;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The standard library's temporary buffers (std::stable_sort's) take the nothrow form: counted alike, so
// that every block the replaced delete frees came from malloc.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    g_allocatedBytes += size;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

// Calls malloc directly rather than operator new, which would count the same block twice.
static void* CountedBulletAlloc(size_t size) {
    g_allocatedBytes += size;
    return std::malloc(size);
}
static void BulletFree(void* p) {
    std::free(p);
}

namespace {

using namespace platform;

constexpr int kJellies = 50;
constexpr int kPoints = 12;
constexpr float kPointRadius = 0.12f;
constexpr float kCentreHeight = 0.62f;  // the lowest points rest on the floor
constexpr int kSubsteps = 12;
constexpr float kStep = 0.02f;

// The corners are the 12 vertices of an icosahedron (g is the golden ratio), scaled so that each
// point lies 0.5 from its jelly's centre. For example (g, 0, 1) has length 1.902 and becomes about
// (0.425, 0, 0.263).
std::vector<Vec3> PointOffsets() {
    const float g = (1 + std::sqrt(5.0f)) / 2;
    const Vec3 corners[kPoints] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                   {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    std::vector<Vec3> offsets;
    for (Vec3 c : corners) offsets.push_back(glm::normalize(c) * 0.5f);
    return offsets;
}

// Lays the jellies out ten to a row along x, 1.5 apart, with the rows along z: jelly 23 is in
// column 3 of row 2, at (4.5, 0.62, 3).
Vec3 HomeOf(int jelly) {
    return Vec3(float(jelly % 10) * 1.5f, kCentreHeight, float(jelly / 10) * 1.5f);
}

/// Where a holder is dragged to at `frame`: a small circle around its home.
Vec3 DragTarget(int jelly, int64_t frame) {
    // The circle is run at one radian per simulated second. Adding the jelly's number as a phase
    // puts the holders at different places on their circles, so they don't all move in step.
    const float t = float(frame) * kStep + float(jelly);
    return HomeOf(jelly) + Vec3(0.2f * std::cos(t), 0, 0.2f * std::sin(t));
}

// --- Through the engine -------------------------------------------------------------------------------

struct EngineJellies {
    // Owns the world and the objects; `world` and `holders` below are plain pointers into it and
    // are valid only while it lives.
    std::unique_ptr<Engine> engine;
    PhysicsWorld3D* world = nullptr;
    std::vector<RigidBody*> holders;
    int64_t frame = 0;

    // Builds the floor, then a holder, a centre and 12 points for each jelly. The holder comes
    // first because the centre's joint needs its body, and the centre comes before the points
    // because their springs need its body.
    EngineJellies() {
        EngineOptions options;
        options.clock = std::make_unique<FixedClock>(kStep);
        engine = std::make_unique<Engine>(std::move(options));
        world = &engine->AddSystem(std::make_unique<PhysicsWorld3D>());
        world->SetSubsteps(kSubsteps);
        SceneObject& floor = engine->CreateObject("Floor");
        // The box is 1 high and centred at y = -0.5, so its top is at y = 0. The plain Bullet
        // world uses the same box, given there as half extents.
        floor.GetTransform().SetPosition({7, -0.5f, 4});
        floor.AddComponent<BoxCollider>()->Size = {40, 1, 40};
        const std::vector<Vec3> offsets = PointOffsets();
        for (int j = 0; j < kJellies; ++j) {
            SceneObject& holder = engine->CreateObject("Holder");
            holder.GetTransform().SetPosition(HomeOf(j));
            auto* holderBody = holder.AddComponent<RigidBody>();
            holderBody->SetIsKinematic(true);
            holders.push_back(holderBody);
            SceneObject& centre = engine->CreateObject("Centre");
            centre.GetTransform().SetPosition(HomeOf(j));
            auto* centreBody = centre.AddComponent<RigidBody>();
            centre.AddComponent<FixedJoint>()->SetConnectedBody(holderBody);
            for (const Vec3& offset : offsets) AddPoint(*centreBody, HomeOf(j), offset);
        }
        // Runs one frame here so that the first step over the new bodies falls outside the timed
        // loop.
        engine->RunFrame();
    }

    // The point starts exactly at its anchor on the centre (home + offset), so its spring starts
    // unstretched. The mass, stiffness, damper and slack are the same numbers the plain Bullet
    // world uses.
    void AddPoint(RigidBody& centre, Vec3 home, Vec3 offset) {
        SceneObject& point = engine->CreateObject("Point");
        point.GetTransform().SetPosition(home + offset);
        point.AddComponent<SphereCollider>()->Radius = kPointRadius;
        point.AddComponent<RigidBody>()->Mass = 0.1f;
        auto* spring = point.AddComponent<SpringJoint>();
        spring->ConnectedBody = &centre;
        spring->ConnectedAnchor = offset;
        spring->Spring = 10000;
        spring->Damper = 0.2f;
        spring->MaxDistance = 0.001f;
    }

    // The targets are set before the frame runs so that this frame's physics can use them.
    void Frame() {
        ++frame;
        for (int j = 0; j < kJellies; ++j) holders[size_t(j)]->MovePosition(DragTarget(j, frame));
        engine->RunFrame();
    }
};

void BM_JellyPhysicsEngine(benchmark::State& state) {
    EngineJellies scene;
    for (auto _ : state) scene.Frame();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("one 0.02 s step per frame");
}
BENCHMARK(BM_JellyPhysicsEngine)->Unit(benchmark::kMicrosecond);

void BM_Raycast20(benchmark::State& state) {
    EngineJellies scene;
    // Half a second of simulated time at 0.02 s a frame, for the jellies to settle. This calls the
    // engine directly and not Frame(), so the holders are not dragged and the jellies stay at
    // their homes, where the ray is aimed.
    scene.engine->RunFrames(25);
    RaycastHit hit;
    int found = 0;
    // The ray runs at z = 0.26, not through the centres: two points of each jelly sit at centre
    // height with z of about 0.263, so the ray passes almost through their middles. The first is
    // near x = -0.425 with radius 0.12, so a ray from x = -2 meets it after about 1.46 units.
    for (auto _ : state) {
        // Along the first row of jellies at the centres' height: 20 units through 10 jellies' points.
        found += scene.world->Raycast({-2, kCentreHeight, 0.26f}, {1, 0, 0}, 20, ~0u, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit.distance);
    }
    if (found == 0) state.SkipWithError("the ray met nothing");
}
BENCHMARK(BM_Raycast20);

// --- A plain Bullet world doing the same work ---------------------------------------------------------

struct RawJellies {
    // The declaration order matters: the world is built from pointers to the members above it, so
    // they must be constructed before it and destroyed after it. The bodies and joints are
    // declared after the world and are therefore freed before it, which is why the destructor
    // detaches them first.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape floorShape{btVector3(20, 0.5f, 20)};
    btSphereShape pointShape{kPointRadius};
    // Shared by the holders and centres, which take part in joints and springs but have nothing to
    // collide with.
    btEmptyShape empty;
    btCollisionObject floor;
    std::vector<std::unique_ptr<btRigidBody>> holders, centres, points;
    std::vector<std::unique_ptr<btFixedConstraint>> joints;
    // Does not own its bodies. The pointers stay valid when the owning unique_ptrs are moved into
    // the vectors, since the bodies themselves don't move.
    struct Spring {
        btRigidBody* point;
        btRigidBody* centre;
        btVector3 anchor;
    };
    std::vector<Spring> springs;
    std::vector<btTransform> placements;  // what the game reads back after each step
    int64_t frame = 0;

    RawJellies() {
        world.setGravity(btVector3(0, -9.81f, 0));
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(7, -0.5f, 4)));
        world.addCollisionObject(&floor, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter);
        const std::vector<Vec3> offsets = PointOffsets();
        for (int j = 0; j < kJellies; ++j) {
            const Vec3 home = HomeOf(j);
            auto holder = std::make_unique<btRigidBody>(0, nullptr, &empty);
            // A body of mass 0 starts out static; this replaces that flag, so Bullet works out a
            // velocity from the way the holder is moved.
            holder->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            // Bullet skips sleeping bodies when it works out kinematic velocities, so a holder
            // must never fall asleep.
            holder->setActivationState(DISABLE_DEACTIVATION);
            holder->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(home.x, home.y, home.z)));
            // Bullet takes a kinematic body's velocity from the difference between this transform
            // and the current one. Left at the origin, it would give the holder a huge velocity on
            // the first step.
            holder->setInterpolationWorldTransform(holder->getWorldTransform());
            world.addRigidBody(holder.get(), btBroadphaseProxy::KinematicFilter, 0);
            // The empty shape can't supply an inertia, so one is given by hand; with zero inertia
            // the centre could not turn under the springs' pull.
            auto centre = std::make_unique<btRigidBody>(1, nullptr, &empty, btVector3(0.1f, 0.1f, 0.1f));
            centre->setWorldTransform(holder->getWorldTransform());
            world.addRigidBody(centre.get(), btBroadphaseProxy::DefaultFilter, 0);
            // Both frames are the identity because the centre and its holder start in the same
            // pose and are to keep it.
            auto joint = std::make_unique<btFixedConstraint>(*centre, *holder, btTransform::getIdentity(),
                                                             btTransform::getIdentity());
            world.addConstraint(joint.get(), true);
            for (const Vec3& offset : offsets) {
                btVector3 inertia;
                // For a solid sphere this is 0.4 * m * r², here 0.4 * 0.1 * 0.0144 = 0.000576
                // about each axis.
                pointShape.calculateLocalInertia(0.1f, inertia);
                auto point = std::make_unique<btRigidBody>(0.1f, nullptr, &pointShape, inertia);
                const Vec3 at = home + offset;
                point->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
                // Bullet multiplies the angular velocity by (1 - damping)^dt each step. With this
                // value the factor is exp(-0.05 * dt), a decay rate of 0.05 per second however the
                // step is divided.
                point->setDamping(0, 1 - std::exp(-0.05f));
                world.addRigidBody(point.get());
                springs.push_back({point.get(), centre.get(), btVector3(offset.x, offset.y, offset.z)});
                points.push_back(std::move(point));
            }
            holders.push_back(std::move(holder));
            centres.push_back(std::move(centre));
            joints.push_back(std::move(joint));
        }
        // 600 points and 50 centres, so 650 entries; Step() fills them in that order and leaves
        // the holders out.
        placements.resize(points.size() + centres.size());
        Step();
    }

    // Pulls each point towards its anchor on the centre, and the centre back with the opposite
    // force. Within 0.001 of the anchor the spring is slack, and skipping that case also avoids
    // dividing by a zero length. A point 0.003 away with no relative speed is pulled with 10000 *
    // 0.002 = 20.
    void ApplySprings() {
        for (const Spring& s : springs) {
            const btVector3 pa = s.point->getWorldTransform().getOrigin();
            const btVector3 pb = s.centre->getWorldTransform() * s.anchor;
            const btVector3 d = pb - pa;
            const btScalar length = d.length();
            if (length <= 0.001f) continue;
            const btVector3 n = d / length;
            // The lever arm from the centre's middle to the anchor, in world axes as Bullet
            // expects. Applying the force there also turns the centre.
            const btVector3 rb = pb - s.centre->getCenterOfMassPosition();
            const btVector3 relative = s.centre->getVelocityInLocalPoint(rb) - s.point->getLinearVelocity();
            const btVector3 force = n * (10000 * (length - 0.001f) + 0.2f * relative.dot(n));
            s.point->applyCentralForce(force);
            s.centre->applyForce(-force, rb);
        }
    }

    void Step() {
        ++frame;
        // The starting places are saved first because the substeps below overwrite the holders'
        // transforms.
        std::vector<btTransform> from(holders.size());
        for (size_t j = 0; j < holders.size(); ++j) from[j] = holders[j]->getWorldTransform();
        // About 0.00167 s. The springs are explicit forces, stable only while step *
        // sqrt(stiffness / mass) stays below 2: for a point of 0.1 on a fixed anchor that is about
        // 0.53 here, but about 6.3 with a single 0.02 s step.
        const float h = kStep / kSubsteps;
        for (int i = 0; i < kSubsteps; ++i) {
            // Runs from 1/12 to 1, so the holder moves evenly and reaches its target on the last
            // substep.
            const float f = float(i + 1) / kSubsteps;
            for (size_t j = 0; j < holders.size(); ++j) {
                const Vec3 to = DragTarget(int(j), frame);
                holders[j]->setWorldTransform(btTransform(
                    btQuaternion::getIdentity(), from[j].getOrigin().lerp(btVector3(to.x, to.y, to.z), f)));
            }
            // Bullet clears the applied forces at the end of each stepSimulation, so they are
            // worked out again from the new positions before each substep.
            ApplySprings();
            // With a maximum of 0 substeps Bullet makes exactly one step of length h, without
            // accumulating or interpolating time.
            world.stepSimulation(h, 0, h);
        }
        size_t k = 0;
        for (auto& p : points) placements[k++] = p->getWorldTransform();
        for (auto& c : centres) placements[k++] = c->getWorldTransform();
        benchmark::DoNotOptimize(placements.data());
    }

    ~RawJellies() {
        // Joints go before bodies, because removing a joint still touches the two bodies it links.
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : points) world.removeRigidBody(b.get());
        for (auto& b : centres) world.removeRigidBody(b.get());
        for (auto& b : holders) world.removeRigidBody(b.get());
        world.removeCollisionObject(&floor);
    }
};

void BM_JellyPhysicsRaw(benchmark::State& state) {
    RawJellies scene;
    for (auto _ : state) scene.Step();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("one 0.02 s step per frame");
}
BENCHMARK(BM_JellyPhysicsRaw)->Unit(benchmark::kMicrosecond);

// --- Tearing down a crowd that touches --------------------------------------------------------------

/// BM_TeardownOverlappingCrowd/N: N balls in a square grid 0.5 apart whose radius of 0.4 makes each
/// touch its eight neighbours (about 4N touching pairs after the first step), torn down with the engine.
/// Every collider that leaves drops its touching pairs; the time should grow linearly with N.
void BM_TeardownOverlappingCrowd(benchmark::State& state) {
    const int count = int(state.range(0));
    // The smallest square that holds them all: 2000 balls give a side of 45, with the last row
    // partly filled.
    const int side = int(std::ceil(std::sqrt(double(count))));
    for (auto _ : state) {
        state.PauseTiming();
        EngineOptions options;
        options.clock = std::make_unique<FixedClock>(kStep);
        auto engine = std::make_unique<Engine>(std::move(options));
        engine->AddSystem(std::make_unique<PhysicsWorld3D>());
        for (int i = 0; i < count; ++i) {
            SceneObject& ball = engine->CreateObject("Ball");
            ball.GetTransform().SetPosition({float(i % side) * 0.5f, float(i / side) * 0.5f, 0});
            // Diagonal neighbours are 0.707 apart, less than the two radii's 0.8, so they touch;
            // balls two cells apart are 1.0 away and don't.
            ball.AddComponent<SphereCollider>()->Radius = 0.4f;
            auto* body = ball.AddComponent<RigidBody>();
            body->UseGravity = false;
        }
        // The touching pairs exist only after a step, so without this frame the teardown would
        // have none to drop.
        engine->RunFrame();
        state.ResumeTiming();
        // The only timed work: destroying the engine with all its balls and pairs.
        engine.reset();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_TeardownOverlappingCrowd)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

/// Bytes allocated per point body: its scene object, collider, body and spring components, and their
/// Bullet parts (body, shape, broadphase entry), averaged over 600 points resting apart, one step included.
void PrintMemoryPerPoint() {
    // The full jelly scene is built before the first reading, so the engine's and the world's own
    // set-up is not charged to the points.
    EngineJellies scene;
    constexpr int kCount = 600;
    const size_t before = g_allocatedBytes.load();
    for (int i = 0; i < kCount; ++i) {
        SceneObject& point = scene.engine->CreateObject("Point");
        // A grid of 30 by 20, 2 apart and 20 up, clear of each other and of the jellies: point 31
        // is at (2, 20, 2).
        const Vec3 at(float(i % 30) * 2.0f, 20, float(i / 30) * 2.0f);
        point.GetTransform().SetPosition(at);
        point.AddComponent<SphereCollider>()->Radius = kPointRadius;
        auto* body = point.AddComponent<RigidBody>();
        body->Mass = 0.1f;
        body->UseGravity = false;
        auto* spring = point.AddComponent<SpringJoint>();
        spring->ConnectedAnchor = at;  // tied to the world where it rests
        spring->Spring = 10000;
    }
    // Brings in what the first step allocates for the new points. It steps the jellies too, so
    // whatever they allocate in this frame is in the figure as well.
    scene.engine->RunFrame();
    const size_t after = g_allocatedBytes.load();
    std::printf("memory per point body: %zu bytes allocated (measured over %d points, one step included)\n",
                (after - before) / kCount, kCount);
    std::printf(
        "  sizeof: RigidBody %zu + SphereCollider %zu + SpringJoint %zu + SceneObject %zu; btRigidBody %zu + "
        "btSphereShape %zu\n",
        sizeof(RigidBody), sizeof(SphereCollider), sizeof(SpringJoint), sizeof(SceneObject),
        sizeof(btRigidBody), sizeof(btSphereShape));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Must come before Bullet's first allocation, so that each block BulletFree receives came from
    // the matching malloc.
    btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
    PrintMemoryPerPoint();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "tutorial/samples/Candy.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/input/Input.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "tutorial/samples/CandyManager.h"

namespace QUORVANT::TUTORIAL_SYSTEM::Samples {
namespace {

/// How far from a candy's centre the probe for its neighbour starts, and how far it reaches on.
constexpr float kProbeStart = 2.5f;
constexpr float kProbeLength = 2;
/// A slide's progress per second.
constexpr float kSlideRate = 5;

/// -1 for negative values, +1 for zero and positive ones.
float SignOf(float value) {
    return value < 0 ? -1.0f : 1.0f;
}

}  // namespace

void Candy::Describe(platform::ClassBuilder<Candy>& c) {
    c.Field("MyCandyType", &Candy::MyCandyType).Operation("DestroyMe", &Candy::DestroyMe);
}

void Candy::DestroyMe() {
    if (auto* collider = GetObject().Find<platform::BoxCollider2D>()) collider->SetEnabled(false);
    GetEngine().Destroy(GetObject(), 1.0f);
}

void Candy::OnPointerPress() {
    startPos = platform::InputOf(GetEngine()).PointerPosition();
}

void Candy::OnPointerRelease() {
    const platform::Vec2 delta = platform::InputOf(GetEngine()).PointerPosition() - startPos;
    const float length = glm::length(delta);
    Move(length > 0 ? delta / length : platform::Vec2(0, 0));
}

void Candy::Move(platform::Vec2 direction) {
    // Within 60 degrees of the horizontal a swipe is horizontal; a release where the press was, up.
    const platform::Vec2 snapped = std::fabs(direction.x) >= 0.5f ? platform::Vec2(SignOf(direction.x), 0)
                                                                  : platform::Vec2(0, SignOf(direction.y));
    const platform::Vec3 own = GetTransform().GetPosition();
    const platform::Vec2 start = platform::Vec2(own) + snapped * kProbeStart;
    platform::SceneObject* other = Probe(start, snapped);
    if (other == nullptr || !other->HasTag(kTag)) return;
    platform::Transform& neighbour = other->GetTransform();
    StartRoutine(MoveToPos(platform::Ref<platform::Transform>(GetTransform()), neighbour.GetPosition()));
    StartRoutine(MoveToPos(platform::Ref<platform::Transform>(neighbour), own));
}

platform::SceneObject* Candy::Probe(platform::Vec2 start, platform::Vec2 direction) const {
    const auto& world = GetEngine().RequireSystem<platform::PhysicsWorld2D>();
    constexpr uint32_t layers = platform::PhysicsWorld2D::kDefaultRaycastLayers;
    // A ray cast from inside a box does not meet that box, so a neighbour whose collider covers the
    // probe's start (candies closer than 2.5 units plus half a collider) is looked for first: it is met
    // at once. Of several, the one whose centre is nearest the start.
    platform::SceneObject* covering = nullptr;
    float nearest = 0;
    for (const auto& found : world.OverlapPoint(start, layers)) {
        platform::BoxCollider2D* collider = found.Get();
        if (collider == nullptr || &collider->GetObject() == &GetObject()) continue;
        const float apart = glm::length(platform::Vec2(collider->GetTransform().GetPosition()) - start);
        if (covering == nullptr || apart < nearest) {
            covering = &collider->GetObject();
            nearest = apart;
        }
    }
    if (covering != nullptr) return covering;
    platform::RaycastHit2D hit;
    if (!world.Raycast(start, direction, kProbeLength, layers, hit)) return nullptr;
    return hit.object.Get();
}

platform::Routine Candy::MoveToPos(platform::Ref<platform::Transform> transform, platform::Vec3 target) {
    float t = 0;
    while (t < 1) {
        platform::Transform* moved = transform.Get();
        if (moved == nullptr) co_return;
        t += kSlideRate * GetEngine().GetTime().DeltaTime();
        // Each step closes the share t of what is left; the last one lands on the target.
        moved->SetPosition(glm::mix(moved->GetPosition(), target, std::clamp(t, 0.0f, 1.0f)));
        co_await platform::EndOfFrame();
    }
    if (CandyManager* manager = CandyManager::Instance.Get()) manager->CheckMatch(target.x, target.y);
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples

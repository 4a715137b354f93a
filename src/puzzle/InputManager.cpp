#include "puzzle/InputManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/reflection/FieldCodec.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiInput.h"
#include "puzzle/Jelly.h"
#include "puzzle/JellySkin.h"
#include "puzzle/SlotManager.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/GameManager.h"

namespace jelly {

void InputManager::Describe(platform::ClassBuilder<InputManager>& c) {
    c.Field("JellyPointLayer", &InputManager::JellyPointLayer)
        .Field("GroundLayer", &InputManager::GroundLayer)
        .Field("FingerReach", &InputManager::FingerReach)
        .AtLeast(0)
        .Field("Canvas", &InputManager::Canvas);
}

namespace {

/// The jelly whose tagged point the press ray hit, or none.
Jelly* JellyHit(const platform::RaycastHit& hit) {
    if (!hit.collider || !hit.object || !hit.object->HasTag("JellyPoint")) return nullptr;
    return hit.object->FindInAncestors<Jelly>();
}

/// Where `ray` crosses the jellies' plane (z = 0); false when it runs along it or away from it.
bool OnJelliesPlane(const platform::Ray& ray, platform::Vec2& at) {
    if (std::abs(ray.direction.z) < 1e-6f) return false;
    const float along = -ray.origin.z / ray.direction.z;
    if (along < 0) return false;
    const platform::Vec3 p = ray.origin + ray.direction * along;
    at = {p.x, p.y};
    return true;
}

/// The distance from `p` to the closed outline `outline` (0 inside it is not told apart: callers ask
/// `Covers` first).
float DistanceToOutline(const std::vector<platform::Vec2>& outline, platform::Vec2 p) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0, k = outline.size() - 1; i < outline.size(); k = i++) {
        const platform::Vec2 a = outline[k];
        const platform::Vec2 ab = outline[i] - a;
        const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
        best = std::min(best, glm::distance(p, a + ab * t));
    }
    return best;
}

/// The free jelly whose drawn skin covers `at` on the jellies' plane, or else the one whose skin lies
/// nearest it within `reach` world units; none when neither. A jelly's balls leave a sliver between
/// them at its very middle, where a press ray can pass them all: the middle is where a person presses
/// first, and what is drawn there takes the press.
Jelly* JellyDrawnNear(const platform::Scene& scene, platform::Vec2 at, float reach) {
    Jelly* nearest = nullptr;
    float nearestGap = reach;
    for (Jelly* j : scene.FindAllActive<Jelly>()) {
        if (j->Disabled()) continue;
        const JellySkin* skin = j->GetObject().Find<JellySkin>();
        if (skin == nullptr || skin->GetOutline().empty()) continue;
        if (skin->Covers(at)) return j;
        if (reach <= 0) continue;
        const float gap = DistanceToOutline(skin->GetOutline(), at);
        if (gap <= nearestGap) {
            nearestGap = gap;
            nearest = j;
        }
    }
    return nearest;
}

}  // namespace

void InputManager::OnEveryFrame() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr || game->GameStatus != GameStatus::Playing) return;
    platform::Engine& engine = GetEngine();
    platform::Input& input = platform::InputOf(engine);
    platform::PhysicsWorld3D* world = platform::PhysicsWorld3D::Of(*this);
    platform::Camera* camera = platform::Camera::Main();

    auto cast = [&](platform::LayerMask mask) {
        hit = {};
        if (world == nullptr || camera == nullptr) return false;
        platform::Ray ray = camera->ScreenPointToRay(input.PointerPosition());
        return world->Raycast(ray.origin, ray.direction, kRayLength, mask.bits, hit);
    };

    if (input.PointerWentDown()) {
        // A press on a button of the screen interface is the button's, not the play field's.
        const platform::UiInput* ui = engine.GetSystem<platform::UiInput>();
        if (ui != nullptr && ui->PointerOverInterface()) return;
        if (Jelly* jelly = JellyUnder(input.PointerPosition())) {
            lastJelly = jelly;
            jelly->Select();
            // Felt as it is taken (a placed jelly pressed again is not taken).
            AudioManager* audio = AudioManager::Instance();
            if (audio != nullptr && jelly->Selected() && !jelly->Disabled()) audio->PlayPickSound();
        }
    } else if (input.PointerHeld()) {
        Jelly* jelly = lastJelly.Get();
        if (jelly == nullptr) return;
        if (cast(GroundLayer) && hit.collider) jelly->Move({hit.point.x, hit.point.y, 0});
    } else if (input.PointerWentUp() && lastJelly) {
        // Let go over the drop zone, where the zone takes jellies on release.
        if (SlotManager* slots = SlotManager::Instance()) slots->LetGo(*lastJelly);
        lastJelly->CallLater(&Jelly::Unselect, kUnselectDelay);
        lastJelly.Reset();
    }
}

Jelly* InputManager::JellyUnder(platform::Vec2 screen) const {
    const platform::PhysicsWorld3D* world = platform::PhysicsWorld3D::Of(*this);
    const platform::Camera* camera = platform::Camera::Main();
    if (world == nullptr || camera == nullptr) return nullptr;
    const platform::Ray ray = camera->ScreenPointToRay(screen);
    platform::RaycastHit found;
    // Anything else on the points' layers in front of a jelly shields it.
    if (world->Raycast(ray.origin, ray.direction, kRayLength, JellyPointLayer.bits, found))
        return JellyHit(found);
    const platform::Scene* scene = GetObject().GetScene();
    platform::Vec2 at;
    if (scene == nullptr || !OnJelliesPlane(ray, at)) return nullptr;
    // The reach measured on the jellies' plane: the pixels to the side of the press, crossed over.
    float reach = 0;
    const float pixels = FingerReachPixels();
    platform::Vec2 aside;
    if (pixels > 0 && OnJelliesPlane(camera->ScreenPointToRay(screen + platform::Vec2(pixels, 0)), aside))
        reach = glm::distance(at, aside);
    return JellyDrawnNear(*scene, at, reach);
}

float InputManager::FingerReachPixels() const {
    if (FingerReach <= 0) return 0;
    const platform::Canvas* canvas = Canvas.Get();
    return canvas != nullptr ? FingerReach * canvas->ScaleFor(platform::Screen::Size()) : FingerReach;
}

}  // namespace jelly

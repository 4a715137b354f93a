#include "puzzle/InputManager.h"

#include <cmath>

#include "platform/core/FieldCodec.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiInput.h"
#include "puzzle/Jelly.h"
#include "puzzle/JellySkin.h"
#include "puzzle/SlotManager.h"
#include "shell/AudioManager.h"
#include "shell/managers/GameManager.h"

namespace jelly {

void InputManager::Describe(platform::ClassBuilder<InputManager>& c) {
    c.Field("JellyPointLayer", &InputManager::JellyPointLayer)
        .Field("GroundLayer", &InputManager::GroundLayer);
}

namespace {

/// The jelly whose tagged point the press ray hit, or none.
Jelly* JellyHit(const platform::RaycastHit& hit) {
    if (!hit.collider || !hit.object || !hit.object->HasTag("JellyPoint")) return nullptr;
    return hit.object->FindInAncestors<Jelly>();
}

/// The jelly whose drawn skin covers the point where `ray` crosses the jellies' plane (z = 0), or none.
/// A jelly's balls leave a sliver between them at its very middle, where a press ray can pass them all:
/// the middle is where a person presses first, and what is drawn there takes the press.
Jelly* JellyDrawnAt(const platform::Scene& scene, const platform::Ray& ray) {
    if (std::abs(ray.direction.z) < 1e-6f) return nullptr;
    const float along = -ray.origin.z / ray.direction.z;
    if (along < 0) return nullptr;
    const platform::Vec3 at = ray.origin + ray.direction * along;
    for (Jelly* j : scene.FindAllActive<Jelly>()) {
        if (j->Disabled()) continue;
        const JellySkin* skin = j->GetObject().Find<JellySkin>();
        if (skin != nullptr && !skin->GetOutline().empty() && skin->Covers({at.x, at.y})) return j;
    }
    return nullptr;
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
    return scene != nullptr ? JellyDrawnAt(*scene, ray) : nullptr;
}

}  // namespace jelly

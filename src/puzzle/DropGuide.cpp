#include "puzzle/DropGuide.h"

#include "platform/core/FieldCodec.h"
#include "puzzle/InputManager.h"
#include "puzzle/Jelly.h"
#include "puzzle/Pipe.h"
#include "puzzle/SlotManager.h"
#include "puzzle/VisualManager.h"
#include "shell/managers/GameManager.h"

namespace jelly {

void DropGuide::Describe(platform::ClassBuilder<DropGuide>& c) {
    c.Field("ZoneGlow", &DropGuide::ZoneGlow)
        .Field("RowGlow", &DropGuide::RowGlow)
        .Field("PipeGlowName", &DropGuide::PipeGlowName)
        .Field("ZoneAlpha", &DropGuide::ZoneAlpha)
        .AtLeast(0);
}

namespace {
platform::SceneObject* FindBelow(platform::Transform& parent, const std::string& name) {
    for (platform::Transform* child : parent.GetChildren()) {
        if (child->GetObject().GetName() == name) return &child->GetObject();
        if (platform::SceneObject* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}
}  // namespace

platform::SceneObject* DropGuide::GlowOf(Pipe& pipe) const {
    return FindBelow(pipe.GetTransform(), PipeGlowName);
}

void DropGuide::OnEveryFrame() {
    const GameManager* game = GameManager::Instance();
    const InputManager* input = InputManager::Instance();
    const SlotManager* slots = SlotManager::Instance();
    Jelly* held = input != nullptr ? input->GetSelectedJelly() : nullptr;
    if (game == nullptr || game->GameStatus != GameStatus::Playing || held == nullptr || held->Disabled() ||
        held->Held() || slots == nullptr) {
        Light(Target::None, nullptr, nullptr);
        return;
    }
    Pipe* pipe = slots->GetCurrentPipe();
    const bool fits = pipe != nullptr && pipe->JellyColor == held->JellyColor && !pipe->PipeIsFull();
    Light(fits ? Target::Pipe : Target::Row, held, fits ? pipe : nullptr);
}

void DropGuide::Light(Target next, Jelly* jelly, Pipe* pipe) {
    target = next;
    if (Pulse* zone = ZoneGlow.Get()) {
        zone->GetObject().SetActive(next != Target::None);
        if (jelly != nullptr && tintedFor.Get() != jelly) {
            VisualManager* visuals = VisualManager::Instance();
            platform::Color tint{1, 1, 1, 1};
            if (visuals != nullptr) {
                if (auto material = visuals->GetMaterial(int(jelly->JellyColor))) tint = material->mainColor;
            }
            tint.a = ZoneAlpha;
            zone->SetColor(tint);
        }
    }
    tintedFor = jelly;
    if (Pulse* row = RowGlow.Get()) row->GetObject().SetActive(next == Target::Row);
    platform::SceneObject* glow = pipe != nullptr ? GlowOf(*pipe) : nullptr;
    if (litPipeGlow.Get() != glow) {
        if (platform::SceneObject* old = litPipeGlow.Get()) old->SetActive(false);
        litPipeGlow = glow;
    }
    if (glow != nullptr) glow->SetActive(true);
}

}  // namespace jelly

/*
 * Works out each frame where the held jelly would go and hands the answer to `Light`, which does
 * all the switching of glows, tint and text. `Light` remembers the jelly and warning it last
 * tinted for and the pipe glow it last lit, so it can tell what has changed. A frame with no jelly
 * to guide still goes through `Light`, because that is what puts everything out again.
 */
#include "puzzle/DropGuide.h"

#include "platform/core/reflection/FieldCodec.h"
#include "puzzle/InputManager.h"
#include "puzzle/Jelly.h"
#include "puzzle/Pipe.h"
#include "puzzle/Slot.h"
#include "puzzle/SlotManager.h"
#include "puzzle/VisualManager.h"
#include "shell/managers/GameManager.h"

namespace jelly {

void DropGuide::Describe(platform::ClassBuilder<DropGuide>& c) {
    c.Field("ZoneGlow", &DropGuide::ZoneGlow)
        .Field("RowGlow", &DropGuide::RowGlow)
        .Field("PipeGlowName", &DropGuide::PipeGlowName)
        .Field("ZoneAlpha", &DropGuide::ZoneAlpha)
        .AtLeast(0)
        .Field("WarnNoRoom", &DropGuide::WarnNoRoom)
        .Field("NoRoomColor", &DropGuide::NoRoomColor)
        .Field("NoRoomText", &DropGuide::NoRoomText);
}

namespace {
// Searches depth first: each child is tested before its own descendants, and the first match wins.
// The parent's own name is not tested, and null means no descendant has the name.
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
    // The tests run left to right, so `held` is known to be non-null before it is asked whether it
    // is disabled or held.
    if (game == nullptr || game->GameStatus != GameStatus::Playing || held == nullptr || held->Disabled() ||
        held->Held() || slots == nullptr) {
        Light(Target::None, nullptr, nullptr);
        return;
    }
    Pipe* pipe = slots->GetCurrentPipe();
    const bool fits = pipe != nullptr && pipe->JellyColor == held->JellyColor && !pipe->PipeIsFull();
    if (fits) {
        Light(Target::Pipe, held, pipe);
        return;
    }
    // A full pipe is about to leave, so it never leads to `NoRoom`. With no free slot, a jelly of
    // the wrong colour gives `NoRoom` beside a pipe that still has room, but `Row` beside a full
    // one.
    const bool stays = pipe != nullptr && !pipe->PipeIsFull();
    const bool noRoom = stays && Slot::FirstFree(slots->Slots) == nullptr;
    Light(noRoom ? Target::NoRoom : Target::Row, held, nullptr);
}

void DropGuide::Light(Target next, Jelly* jelly, Pipe* pipe) {
    target = next;
    const bool warn = WarnNoRoom && next == Target::NoRoom;
    if (Pulse* zone = ZoneGlow.Get()) {
        zone->GetObject().SetActive(next != Target::None);
        // Tinted again only when the held jelly or its warning changes.
        if (jelly != nullptr && (tintedFor.Get() != jelly || tintWarns != warn)) {
            platform::Color tint = NoRoomColor;
            if (!warn) {
                // White stands in when there is no visual manager or no material for the colour.
                tint = {1, 1, 1, 1};
                if (VisualManager* visuals = VisualManager::Instance()) {
                    if (auto material = visuals->GetMaterial(int(jelly->JellyColor)))
                        tint = material->mainColor;
                }
            }
            // Replaces the opacity of whichever colour was chosen: with the defaults,
            // `NoRoomColor`'s 1 becomes 0.45.
            tint.a = ZoneAlpha;
            zone->SetColor(tint);
            tintWarns = warn;
        }
    }
    // Must follow the comparison above, which needs the jelly of the previous call. With nothing
    // held it becomes null, so picking up the same jelly again tints the zone afresh.
    tintedFor = jelly;
    if (platform::SceneObject* text = NoRoomText.Get()) {
        if (text->IsActiveSelf() != warn) text->SetActive(warn);
    }
    // Without the warning, a jelly with no room is shown going to the row, where a drop looks for room.
    const bool toRow = next == Target::Row || (next == Target::NoRoom && !WarnNoRoom);
    if (Pulse* row = RowGlow.Get()) row->GetObject().SetActive(toRow);
    // `OnEveryFrame` passes a pipe only for `Target::Pipe`; for the other targets `glow` is null,
    // and the step below puts out the glow left from before.
    platform::SceneObject* glow = pipe != nullptr ? GlowOf(*pipe) : nullptr;
    if (litPipeGlow.Get() != glow) {
        // The old glow goes off before the reference moves on, since afterwards nothing here would
        // point to it and it would stay lit.
        if (platform::SceneObject* old = litPipeGlow.Get()) old->SetActive(false);
        litPipeGlow = glow;
    }
    if (glow != nullptr) glow->SetActive(true);
}

}  // namespace jelly

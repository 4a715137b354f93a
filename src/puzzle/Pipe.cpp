/*
 * Fills a pipe's places with jellies and carries each one in over time. `SetTheSlot` takes the
 * place and raises the count at once, while `MoveToJelly` does the visible travel afterwards, so
 * `PipeIsFull` can be true with jellies still on their way. `TakeBack` reverses an acceptance,
 * whether or not the travel has ended.
 */
#include "puzzle/Pipe.h"

#include <string>

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/core/reflection/FieldContext.h"
#include "puzzle/Jelly.h"
#include "puzzle/VisualManager.h"
#include "shell/managers/AudioManager.h"

namespace jelly {

void Pipe::Describe(platform::ClassBuilder<Pipe>& c) {
    c.Field("Slots", &Pipe::Slots)
        .Field("pipePoints", &Pipe::pipePoints)
        .Field("mesh", &Pipe::mesh)
        .Field("Particle", &Pipe::Particle)
        .Field("JellyColor", &Pipe::JellyColor)
        .Field("_fullSlotsCountText", &Pipe::_fullSlotsCountText);
    c.Operation("UpdateColor", &Pipe::UpdateColor)
        .Operation("ActivePipe", &Pipe::ActivePipe)
        .Operation("UpdateText", &Pipe::UpdateText);
    // `MoveToJelly` indexes waypoints 0 to 2 without a bounds check and relies on this minimum. A
    // waypoint that is present but unset passes here and ends the carry at its step.
    c.Check([](const Pipe& p, platform::LoadContext& context) {
        if (p.pipePoints.size() < 3) {
            auto at = context.Enter("pipePoints");
            context.Fail("expected 3 waypoints on the way into the pipe, got " +
                         std::to_string(p.pipePoints.size()));
        }
    });
}

void Pipe::OnSetUp() {
    if (platform::SceneObject* particle = Particle.Get()) particle->SetActive(false);
    if (platform::WorldText* label = _fullSlotsCountText.Get()) label->GetObject().SetActive(false);
    UpdateColor();
}

void Pipe::UpdateColor() {
    VisualManager* visuals = VisualManager::Instance();
    if (visuals == nullptr || !mesh) return;
    mesh->SetMaterial(platform::Material::Copy(visuals->GetMaterial(int(JellyColor))));
}

void Pipe::ActivePipe() {
    if (platform::WorldText* label = _fullSlotsCountText.Get()) {
        label->GetObject().SetActive(true);
        // Fixed text, not the count, so this belongs before the first jelly is accepted.
        label->SetText("0/3");
    }
    if (platform::SceneObject* particle = Particle.Get()) particle->SetActive(true);
}

bool Pipe::SetTheSlot(Jelly& j) {
    Slot* free = Slot::FirstFree(Slots);
    if (free == nullptr) return false;
    j.Disable();
    // Taken before the carry starts, so that a second jelly arriving meanwhile is not given the
    // same place.
    free->MyObject = j;
    ++_fullSlotsCount;
    // Counted from the first step, the waypoints come at 0, 0.25 and 0.5 s and the place at 0.75
    // s, so the label changes around the last waypoint.
    CallLater(&Pipe::UpdateText, kLabelDelay);
    free->Arrival = StartRoutine(MoveToJelly(j, free->GetTransform()));
    return true;
}

Slot* Pipe::SlotOf(const Jelly& j) const {
    for (const platform::Ref<Slot>& slot : Slots) {
        if (slot && slot->MyObject.Get() == &j) return slot.Get();
    }
    return nullptr;
}

bool Pipe::TakeBack(Jelly& j) {
    Slot* slot = SlotOf(j);
    if (slot == nullptr) return false;
    // Stopped first, or the remaining steps would still pull the jelly into a place it no longer
    // holds.
    StopRoutine(slot->Arrival);
    slot->MyObject.Reset();
    --_fullSlotsCount;
    // A label update still pending from the acceptance reads the count as it stands by then.
    UpdateText();
    return true;
}

bool Pipe::PipeIsFull() const {
    for (const platform::Ref<Slot>& slot : Slots) {
        if (slot && !slot->IsFull()) return false;  // a place left unset can never be filled
    }
    return true;
}

void Pipe::UpdateText() {
    if (platform::WorldText* label = _fullSlotsCountText.Get())
        label->SetText(std::to_string(_fullSlotsCount) + "/3");
}

platform::Routine Pipe::MoveToJelly(platform::Ref<Jelly> j, platform::Ref<platform::Transform> emptySlot) {
    // Each position is read when its step runs, so the path follows the pipe while it moves.
    for (int step = 0; step < 3; ++step) {
        // Checked again after every pause, because the jelly may have gone in the meantime; the
        // carry then just ends.
        if (!j || !pipePoints[size_t(step)]) co_return;
        j->SetPosition(pipePoints[size_t(step)]->GetPosition(), nullptr);
        if (step == 2) {
            if (AudioManager* audio = AudioManager::Instance()) audio->PlayBlobSound();
        }
        co_await platform::WaitSeconds(kStepPause);
    }
    if (!j || !emptySlot) co_return;
    j->SetPosition(emptySlot->GetPosition(), emptySlot.Get());
}

}  // namespace jelly

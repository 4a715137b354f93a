/*
 * Runs the queue of pipes and the row of waiting slots. A jelly reaching the zone, by trigger or
 * on release, goes to `TakeFromZone`, which offers it to the current pipe, then to a free slot,
 * and otherwise reports no room and starts the delayed fail check. A filled pipe schedules
 * `GetNextPipe`, which sends it off and feeds waiting jellies to the next pipe, or wins the level
 * after the last one. The last successful drop is kept for one undo. Queue places count from
 * `currentPipeIndex`, which these steps share.
 */
#include "puzzle/SlotManager.h"

#include <algorithm>
#include <string>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/tween/Tweens.h"
#include "puzzle/InputManager.h"
#include "puzzle/Jelly.h"
#include "shell/managers/GameManager.h"

namespace jelly {

using platform::Vec3;

void SlotManager::Describe(platform::ClassBuilder<SlotManager>& c) {
    c.Field("Slots", &SlotManager::Slots)
        .Field("pipePoints", &SlotManager::pipePoints)
        .Field("TakeOnRelease", &SlotManager::TakeOnRelease)
        .Field("HideOffScreen", &SlotManager::HideOffScreen);
    c.Operation("GetNextPipe", &SlotManager::GetNextPipe);
    c.Check([](const SlotManager& m, platform::LoadContext& context) {
        if (m.pipePoints.size() < 2) {
            auto at = context.Enter("pipePoints");
            context.Fail("expected 2 waypoints on the way to a waiting slot, got " +
                         std::to_string(m.pipePoints.size()));
        }
    });
}

Vec3 SlotManager::QueuePlace(int k) {
    if (k <= 0) return kFrontPlace;
    return {-kQueueSpacing * float(k), kFrontPlace.y + kQueueRise, 0};
}

// Like `QueuePlace`, but with the current layout: the origin moves every place, while the rise
// applies to the pipes behind the front one.
Vec3 SlotManager::PlaceOf(int k) const {
    const Vec3 place = k <= 0 ? kFrontPlace : Vec3(-kQueueSpacing * float(k), kFrontPlace.y + queueRise, 0);
    return place + queueOrigin;
}

void SlotManager::SetQueueLayout(Vec3 origin, float rise) {
    if (origin == queueOrigin && rise == queueRise) return;
    queueOrigin = origin;
    queueRise = rise;
    // Before `OnFirstFrame` has gathered the pipes the values are just stored; its own call to
    // `UpdatePipePoints` then uses them.
    if (!Pipes.empty()) UpdatePipePoints();
}

// Projects the eight corners and fails on the first one outside, so a partly visible pipe counts
// as off the screen. Without a camera the answer is yes.
bool SlotManager::PlaceOnScreen(Vec3 place) {
    const platform::Camera* camera = platform::Camera::Main();
    if (camera == nullptr) return true;
    const float width = float(platform::Screen::Width());
    const float height = float(platform::Screen::Height());
    // The corners of the pipe's box, its near face too: off the camera's axis the near face shows
    // farther out than the pipe's middle.
    for (const float x : {-kPipeHalfWidth, kPipeHalfWidth}) {
        for (const float y : {-kPipeFoot, kPipeTop}) {
            for (const float z : {-kPipeHalfWidth, 0.0f}) {
                const Vec3 p = camera->WorldToScreenPoint(place + Vec3(x, y, z));
                if (p.x < 0 || p.x > width || p.y < 0 || p.y > height) return false;
            }
        }
    }
    return true;
}

// `index` must lie within `Pipes`. The list of hidden parts doubles as the state: non-empty means
// hidden, so a request for the present state returns early.
void SlotManager::ShowPipe(size_t index, bool shown) {
    if (hiddenParts.size() < Pipes.size()) hiddenParts.resize(Pipes.size());
    std::vector<platform::Ref<platform::Component>>& hidden = hiddenParts[index];
    const bool isHidden = !hidden.empty();
    if (shown != isHidden) return;
    if (shown) {
        // Only what the queue switched off comes back on.
        for (platform::Ref<platform::Component>& part : hidden)
            if (platform::Component* c = part.Get()) c->SetEnabled(true);
        hidden.clear();
        return;
    }
    Pipe* pipe = Pipes[index].Get();
    if (pipe == nullptr) return;
    // A part already disabled is left out of the list, or showing the pipe would switch on
    // something that was off before.
    auto hide = [&](platform::Component* c) {
        if (c == nullptr || !c->IsEnabled()) return;
        c->SetEnabled(false);
        hidden.emplace_back(c);
    };
    for (platform::Transform* child : pipe->GetTransform().GetChildren()) {
        hide(child->GetObject().Find<platform::MeshRenderer>());
        hide(child->GetObject().Find<platform::WorldText>());
        hide(child->GetObject().Find<platform::SpriteRenderer>());
    }
}

void SlotManager::OnEveryFrame() {
    if (!HideOffScreen) return;
    // Judged by the place a pipe is heading for, not where its slide has got to. Pipes before the
    // current index have left the queue and are not touched.
    for (int i = currentPipeIndex; i < int(Pipes.size()); ++i) {
        // The current pipe always shows: it is the one being filled.
        ShowPipe(size_t(i), i == currentPipeIndex || PlaceOnScreen(PlaceOf(i - currentPipeIndex)));
    }
}

Pipe* SlotManager::GetCurrentPipe() const {
    if (currentPipeIndex < 0 || currentPipeIndex >= int(Pipes.size())) return nullptr;
    return Pipes[size_t(currentPipeIndex)].Get();
}

void SlotManager::OnFirstFrame() {
    Pipes.clear();
    for (Pipe* pipe : GetObject().GetScene()->FindAllActive<Pipe>()) {
        if (pipe->IsEnabled()) Pipes.emplace_back(pipe);
    }
    // The rightmost pipe comes first, since the queue runs to the left: pipes at x -4, 0 and -2
    // are served as 0, -2, -4. Equal x keeps the order of the search.
    std::stable_sort(Pipes.begin(), Pipes.end(),
                     [](const platform::Ref<Pipe>& a, const platform::Ref<Pipe>& b) {
                         return a->GetTransform().GetPosition().x > b->GetTransform().GetPosition().x;
                     });
    UpdatePipePoints();
    currentPipeIndex = 0;
    if (Pipe* current = GetCurrentPipe()) {
        current->ActivePipe();
        platform::TweensOf(GetEngine()).Rotate(current->GetTransform(), kCurrentTilt, kSlideTime);
    }
}

void SlotManager::UpdatePipePoints() {
    platform::Tweens& tweens = platform::TweensOf(GetEngine());
    for (int i = currentPipeIndex; i < int(Pipes.size()); ++i) {
        if (Pipe* pipe = Pipes[size_t(i)].Get()) {
            tweens.Move(pipe->GetTransform(), PlaceOf(i - currentPipeIndex), kSlideTime);
        }
    }
}

// `SetTheSlot` is reached only after the colour matches, so a wrong colour leaves the pipe alone.
// A full pipe stays current for `kLeaveDelay`, and in that time the drop can still be undone.
bool SlotManager::OfferToCurrentPipe(Jelly& j) {
    Pipe* pipe = GetCurrentPipe();
    if (pipe == nullptr || pipe->JellyColor != j.JellyColor || !pipe->SetTheSlot(j)) return false;
    if (pipe->PipeIsFull()) CallLater(&SlotManager::GetNextPipe, kLeaveDelay);
    return true;
}

void SlotManager::OnTriggerEnter(const platform::TriggerInfo& trigger) {
    platform::SceneObject* other = trigger.otherObject.Get();
    if (other == nullptr || !other->HasTag("JellyPoint")) return;
    Jelly* j = other->FindInAncestors<Jelly>();
    // Several points of one jelly can enter in turn; once a waiting slot has taken it, `Disabled`
    // turns the rest away.
    if (j == nullptr || !j->Selected() || j->Disabled() || currentPipeIndex >= int(Pipes.size())) return;
    // A jelly with another above it in its column is not free to go, however it got here.
    if (j->Held()) return;
    if (TakeOnRelease) {
        const InputManager* input = InputManager::Instance();
        if (input != nullptr && input->GetSelectedJelly() == j) return;  // still in the hand
    }
    TakeFromZone(*j);
}

// A jelly released inside the zone has already made its entry, which `OnTriggerEnter` ignored
// while it was in the hand, so its position is tested here instead.
void SlotManager::LetGo(Jelly& j) {
    if (!TakeOnRelease || !j.Selected() || j.Disabled() || j.Held()) return;
    if (currentPipeIndex >= int(Pipes.size()) || !IsOverZone(j)) return;
    TakeFromZone(j);
}

void SlotManager::TakeFromZone(Jelly& j) {
    const platform::Transform& root = j.GetTransform();
    // Parent, position and rotation are saved before the offer, because taking the jelly changes
    // them.
    Drop drop{j, {}, {}, root.GetParent(), root.GetPosition(), root.GetRotation()};
    if (OfferToCurrentPipe(j)) {
        ++dropsMade_;
        drop.pipe = GetCurrentPipe();
        drop.slot = drop.pipe->SlotOf(j);
        lastDrop_ = drop;
        return;
    }
    if (SetToEmptySlot(j)) {
        ++dropsMade_;
        for (const platform::Ref<Slot>& slot : Slots)
            if (slot && slot->MyObject.Get() == &j) drop.slot = slot;
        lastDrop_ = drop;
        return;
    }
    // A refused jelly changes neither `dropsMade_` nor `lastDrop_`, so the previous drop stays the
    // one to undo.
    OnNoRoom.Invoke();
    StartRoutine(CheckFail(j));
}

bool SlotManager::CanUndo() const {
    const Jelly* j = lastDrop_.jelly.Get();
    const Slot* slot = lastDrop_.slot.Get();
    // A jelly that waited and has since gone into a pipe fails here, as `GetNextPipe` empties its
    // slot.
    if (j == nullptr || slot == nullptr || !j->Disabled() || slot->MyObject.Get() != j) return false;
    // Into a pipe: only while it is the current one, before its leave has begun.
    if (lastDrop_.pipe && lastDrop_.pipe.Get() != GetCurrentPipe()) return false;
    const GameManager* game = GameManager::Instance();
    if (game == nullptr || game->GameStatus != GameStatus::Playing) return false;
    const InputManager* input = InputManager::Instance();
    return input == nullptr || input->GetSelectedJelly() == nullptr;
}

bool SlotManager::UndoLastDrop() {
    if (!CanUndo()) return false;
    Jelly& j = *lastDrop_.jelly;
    Slot& slot = *lastDrop_.slot;
    if (Pipe* pipe = lastDrop_.pipe.Get()) {
        // The drop that filled the pipe has its leave waiting: with a place free again, the pipe stays.
        if (pipe->PipeIsFull()) CancelDelayedCalls();
        // Must follow the test above: once the jelly is out, the pipe no longer reads as full and
        // its leave would go ahead.
        pipe->TakeBack(j);
    } else {
        // Otherwise `MoveToJelly` would carry on and pull the jelly to the slot after the undo.
        StopRoutine(slot.Arrival);
        slot.MyObject.Reset();
    }
    platform::Transform& root = j.GetTransform();
    root.SetParent(lastDrop_.parent.Get(), true);
    root.SetPosition(lastDrop_.position);
    root.SetRotation(lastDrop_.rotation);
    j.Restore();
    // Clearing the record makes `CanUndo` false, so one drop can be taken back, not a chain.
    lastDrop_ = {};
    // The drop is taken back, so a frozen jelly counts it no more.
    --dropsMade_;
    return true;
}

bool SlotManager::InZone(Vec3 point, float radius) const {
    const auto* box = GetObject().Find<platform::BoxCollider>();
    if (box == nullptr || !box->IsEnabled()) return false;
    const platform::Transform& transform = GetTransform();
    // In the zone's own space, where the box is upright; the ball's radius scaled into it.
    const Vec3 local = transform.InverseTransformPoint(point) - box->Center;
    const Vec3 scale = glm::abs(transform.GetLossyScale());
    const Vec3 half = box->Size * 0.5f;
    // The clamp finds the box point nearest the ball's centre; a centre inside gives a gap of 0.
    // With half 1 and scale 2, a local x of 1.3 leaves 0.3, or 0.6 in world size, which a radius
    // of 0.7 reaches.
    const Vec3 nearest = glm::clamp(local, -half, half);
    const Vec3 gap = (local - nearest) * scale;
    return glm::length(gap) <= radius;
}

bool SlotManager::IsOverZone(const Jelly& j) const {
    for (const platform::Ref<JellyPoint>& point : j.Points) {
        if (!point) continue;
        const platform::Transform& t = point->GetTransform();
        const auto* ball = point->GetObject().Find<platform::SphereCollider>();
        if (ball == nullptr || !ball->IsEnabled()) continue;
        const Vec3 scale = glm::abs(t.GetLossyScale());
        const float radius = ball->Radius * std::max({scale.x, scale.y, scale.z});
        if (InZone(t.TransformPoint(ball->Center), radius)) return true;
    }
    return false;
}

bool SlotManager::SetToEmptySlot(Jelly& j) {
    Slot* free = Slot::FirstFree(Slots);
    if (free == nullptr) return false;
    j.Disable();
    j.GetTransform().SetParent(&free->GetTransform(), true);
    // Set before the jelly sets out, so the slot counts as full during the flight and no other
    // jelly is given it.
    free->MyObject = j;
    free->Arrival = StartRoutine(MoveToJelly(j, free->GetTransform()));
    OnSetlledAnyJellyToSlot.Invoke();
    return true;
}

platform::Routine SlotManager::MoveToJelly(platform::Ref<Jelly> j,
                                           platform::Ref<platform::Transform> emptySlot) {
    // The jelly and the next target are checked after each pause, since either may have left the
    // scene; an unset waypoint ends the trip there.
    for (int step = 0; step < 2; ++step) {
        if (!j || !pipePoints[size_t(step)]) co_return;
        j->SetPosition(pipePoints[size_t(step)]->GetPosition(), nullptr);
        co_await platform::WaitSeconds(kStepPause);
    }
    if (!j || !emptySlot) co_return;
    j->SetPosition(emptySlot->GetPosition(), emptySlot.Get());
}

void SlotManager::GetNextPipe() {
    platform::Tweens& tweens = platform::TweensOf(GetEngine());
    if (Pipe* leaving = GetCurrentPipe()) {
        // Captured as a reference, not a pointer, because the object may be gone when the slide
        // ends.
        platform::Ref<platform::SceneObject> object = leaving->GetObject();
        tweens.Move(leaving->GetTransform(), kLeavingPlace + queueOrigin, kSlideTime, [object] {
            if (platform::SceneObject* o = object.Get()) o->GetScene()->RequestDestroy(*o, kRemoveDelay);
        });
    }
    // With 5 pipes and the last one, index 4, leaving, 5 > 4 holds: the level is won and the index
    // stays.
    if (currentPipeIndex + 1 > int(Pipes.size()) - 1) {
        platform::Log::Info("win");
        if (GameManager* game = GameManager::Instance()) game->Win();
        return;
    }
    ++currentPipeIndex;
    Pipe* current = GetCurrentPipe();
    if (current != nullptr) {
        current->ActivePipe();
        tweens.Rotate(current->GetTransform(), kCurrentTilt, kSlideTime);
    }
    UpdatePipePoints();
    if (current == nullptr) return;
    for (const platform::Ref<Slot>& slot : Slots) {
        if (!slot || !slot->IsFull()) continue;
        Jelly& waiting = *slot->MyObject;
        if (waiting.JellyColor != current->JellyColor) continue;
        // The slot is freed after the pipe has accepted; a refused jelly keeps waiting. If these
        // jellies fill the pipe, its own leave is scheduled and the next pipe is fed the same way.
        if (current->SetTheSlot(waiting)) {
            slot->MyObject.Reset();
            if (current->PipeIsFull()) CallLater(&SlotManager::GetNextPipe, kLeaveDelay);
        }
    }
}

platform::Routine SlotManager::CheckFail(platform::Ref<Jelly> j) {
    co_await platform::WaitSeconds(kFailFirstWait);
    if (Slot::FirstFree(Slots) != nullptr) co_return;
    co_await platform::WaitSeconds(kFailSecondWait);
    // A jelly that has found its place since the drop (a later drop, or another check) has nothing left
    // to decide: it is neither offered again nor counted as a failure.
    if (!j || j->Disabled()) co_return;
    // The current pipe may have changed during the waits, so the jelly gets one more offer before
    // the level fails.
    if (currentPipeIndex < int(Pipes.size()) && OfferToCurrentPipe(*j)) co_return;
    if (GameManager* game = GameManager::Instance()) game->Fail();
}

}  // namespace jelly

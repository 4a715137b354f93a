/*
 * Runs eased value changes over game time. Each maker reads the start value at once and wraps the
 * write in a callback, which Start stores as an entry. AfterRoutines adds the frame's time step to
 * the entries, hands each callback its eased fraction and runs the completion at the end. Killing
 * or unloading only flags entries; Compact erases them, and it waits while advancing_ is set so
 * that callbacks can end tweens during the pass. BeginFrame has to count the frame before
 * AfterRoutines runs, because that count decides which entries may advance.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/RigidBody.h"

namespace platform {

float EaseOutQuad(float t) {
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    // Fast at first, slowing towards the end: t = 0.5 gives 0.75, and t = 0.9 gives 0.99.
    return t * (2 - t);
}

namespace {

int64_t DurationMicros(float seconds) {
    // Zero, negative, NaN and infinite durations all become 0, which makes the tween finish on its
    // first advance.
    if (!(seconds > 0) || !std::isfinite(seconds)) return 0;
    return GameTime::ToMicros(seconds);
}

}  // namespace

TweenHandle Tweens::Start(Ref<SceneObject> owner, float duration, std::function<void(float)> apply,
                          std::function<void()> onComplete) {
    // Refusing an empty callback here lets AfterRoutines call apply without testing it; onComplete
    // may be empty and is tested there.
    if (!owner || !apply) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->durationMicros = DurationMicros(duration);
    entry->madeInFrame = frame_;
    entry->apply = std::move(apply);
    entry->onComplete = std::move(onComplete);
    TweenHandle handle{entry->id};
    entries_.push_back(std::move(entry));
    return handle;
}

TweenHandle Tweens::Move(Transform& target, Vec3 worldPosition, float duration,
                         std::function<void()> onComplete) {
    Ref<Transform> ref(target);
    Vec3 from = target.GetPosition();
    return Start(
        Ref<SceneObject>(target.GetObject()), duration,
        [ref, from, worldPosition](float eased) {
            Transform* t = ref.Get();
            if (t == nullptr) return;
            // The last step writes the target itself, since the rounding in mix could leave the
            // value slightly off.
            t->SetPosition(eased >= 1 ? worldPosition : glm::mix(from, worldPosition, eased));
        },
        std::move(onComplete));
}

TweenHandle Tweens::MoveBody(RigidBody& target, Vec3 worldPosition, float duration,
                             std::function<void()> onComplete) {
    Ref<RigidBody> ref(target);
    Vec3 from = target.GetTransform().GetPosition();
    return Start(
        Ref<SceneObject>(target.GetObject()), duration,
        [ref, from, worldPosition](float eased) {
            RigidBody* body = ref.Get();
            if (body == nullptr) return;
            Vec3 at = eased >= 1 ? worldPosition : glm::mix(from, worldPosition, eased);
            // Tested on each advance, so a body that stops being kinematic or leaves the world
            // partway is placed through its transform from then on.
            if (body->IsKinematic && body->IsInWorld()) {
                body->MovePosition(at);
            } else {
                body->GetTransform().SetPosition(at);
            }
        },
        std::move(onComplete));
}

TweenHandle Tweens::MoveLocal(Transform& target, Vec3 localPosition, float duration,
                              std::function<void()> onComplete) {
    Ref<Transform> ref(target);
    Vec3 from = target.GetLocalPosition();
    return Start(
        Ref<SceneObject>(target.GetObject()), duration,
        [ref, from, localPosition](float eased) {
            Transform* t = ref.Get();
            if (t == nullptr) return;
            t->SetLocalPosition(eased >= 1 ? localPosition : glm::mix(from, localPosition, eased));
        },
        std::move(onComplete));
}

TweenHandle Tweens::Rotate(Transform& target, Vec3 eulerDegrees, float duration,
                           std::function<void()> onComplete) {
    Ref<Transform> ref(target);
    Quat from = target.GetRotation();
    Quat to = QuatFromEuler(eulerDegrees);
    return Start(
        Ref<SceneObject>(target.GetObject()), duration,
        [ref, from, to](float eased) {
            Transform* t = ref.Get();
            if (t == nullptr) return;
            // glm's slerp takes the shorter arc.
            t->SetRotation(eased >= 1 ? to : glm::normalize(glm::slerp(from, to, eased)));
        },
        std::move(onComplete));
}

TweenHandle Tweens::Custom(Ref<SceneObject> owner, float duration, std::function<void(float eased)> apply,
                           std::function<void()> onComplete) {
    return Start(std::move(owner), duration, std::move(apply), std::move(onComplete));
}

Tweens::Entry* Tweens::FindRunning(TweenHandle handle) const {
    if (!handle.IsSet()) return nullptr;
    for (const auto& e : entries_) {
        // Ids are not reused, so the first match settles the search even when that entry has
        // already ended.
        if (e->id == handle.id) return e->ended ? nullptr : e.get();
    }
    return nullptr;
}

void Tweens::Kill(TweenHandle handle) {
    if (Entry* e = FindRunning(handle)) e->ended = true;
    // During a pass, erasing would shift the entries under the loop's index and could destroy the
    // callback that is making this call; AfterRoutines compacts afterwards instead.
    if (!advancing_) Compact();
}

int Tweens::KillAll(SceneObject& object) {
    int killed = 0;
    for (auto& e : entries_) {
        if (!e->ended && e->owner == &object) {
            e->ended = true;
            ++killed;
        }
    }
    if (!advancing_) Compact();
    return killed;
}

bool Tweens::IsActive(TweenHandle handle) const {
    Entry* e = FindRunning(handle);
    // The entry of a destroyed owner stays unflagged until the next pass, so the owner is tested
    // as well.
    return e != nullptr && e->owner;
}

int Tweens::ActiveCount() const {
    return int(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->ended && e->owner; }));
}

void Tweens::BeginFrame(Engine&) {
    ++frame_;
}

void Tweens::AfterRoutines(Engine& engine) {
    const int64_t step = engine.GetTime().DeltaMicros();
    if (!entries_.empty()) engine.GetRedraw().Mark();  // whatever a running tween moves or sets shows
    advancing_ = true;
    // Tweens added by callbacks during this pass land past `count` and wait for the next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        // A tween made during frame 7 carries 7 and is skipped by that frame's pass; in frame 8
        // the test 7 >= 8 fails and it advances.
        if (e.ended || e.madeInFrame >= frame_) continue;
        SceneObject* owner = e.owner.Get();
        if (owner == nullptr) {
            e.ended = true;
            continue;
        }
        // A negative step counts as 0, and the sum is capped at the duration: 490000 + 16000
        // against 500000 gives 500000, which ends the tween.
        e.elapsedMicros = std::min(e.durationMicros, e.elapsedMicros + std::max<int64_t>(0, step));
        // A zero duration is done at once, which also keeps the division below from dividing by
        // zero.
        const bool done = e.elapsedMicros >= e.durationMicros;
        const float eased =
            done ? 1.0f : EaseOutQuad(float(double(e.elapsedMicros) / double(e.durationMicros)));
        // Exceptions are caught per tween so that the later ones still advance and the loop goes
        // on to clear advancing_.
        try {
            e.apply(eased);
            // The callback may have killed this tween or destroyed nothing yet (destruction waits for the
            // end of the frame), so only a kill stops the completion.
            if (done && !e.ended) {
                // Flagged before the completion runs, so the completion already sees its own tween
                // as inactive.
                e.ended = true;
                if (e.onComplete) e.onComplete();
            }
        } catch (const std::exception& ex) {
            e.ended = true;
            Log::Error(std::string("a tween's callback failed: ") + ex.what(), LogContext(e.owner.Get()));
        } catch (...) {
            e.ended = true;
            Log::Error("a tween's callback failed with an exception that is not a std::exception",
                       LogContext(e.owner.Get()));
        }
    }
    advancing_ = false;
    Compact();
}

void Tweens::SceneUnloading(Engine&) {
    for (auto& e : entries_) e->ended = true;
    if (!advancing_) Compact();
}

void Tweens::Compact() {
    std::erase_if(entries_, [](const auto& e) { return e->ended; });
}

Tweens& TweensOf(Engine& engine) {
    return engine.RequireSystem<Tweens>();
}

}  // namespace platform

/*
 * Keeps queues of switched-off copies, one queue for each tag, and lends the copies out in
 * rotation. CreatePools starts a routine that spreads the copying over several frames and stores a
 * queue in PoolDictionary only once it is complete, so TakeFromPool cannot see a half-made pool. A
 * copy that is handed out goes straight to the back of its queue, and a routine of its own
 * switches it off when its life time ends.
 */
#include "shell/managers/PoolManager.h"

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/log/Log.h"

namespace jelly {

void PoolManager::Describe(platform::ClassBuilder<PoolManager>& c) {
    c.Field("Pools", &PoolManager::Pools);
    c.Operation("CreatePools", &PoolManager::CreatePools);
    // Tags name the pools; a repeated one could never be handed out.
    c.Check([](const PoolManager& m, platform::LoadContext& context) {
        auto pools = context.Enter("Pools");
        // Compares each pair once and reports it at the later pool: tags A, B, A give one report,
        // at pool 2 and naming pool 0.
        for (size_t i = 0; i < m.Pools.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (m.Pools[i].Tag != m.Pools[j].Tag) continue;
                auto entry = context.Enter(i);
                auto tag = context.Enter("Tag");
                context.Report("the tag \"" + m.Pools[i].Tag + "\" is already used by pool " +
                               std::to_string(j) + "; expected a tag of its own");
            }
        }
    });
}

void PoolManager::CreatePools() {
    StartRoutine(CretaePoolEnum());
}

platform::Routine PoolManager::CretaePoolEnum() {
    // From here until its queue is stored below, a tag is unknown: HasPool is false and
    // TakeFromPool returns null.
    PoolDictionary.clear();
    for (size_t p = 0; p < Pools.size(); ++p) {
        const Pool pool = Pools[p];  // the list may change while the routine waits
        std::deque<platform::Ref<platform::SceneObject>> queue;
        for (int i = 0; i < pool.ObjectCount; ++i) {
            // Looked up anew for each copy, since the template may go away while the routine
            // waits.
            const platform::SceneObject* prefab = pool.ObjectPrefab.Get();
            if (prefab == nullptr) {
                platform::Log::Error("the pool \"" + pool.Tag + "\" has no template to copy", GetObject());
                co_return;
            }
            platform::SceneObject& copy = GetEngine().Instantiate(*prefab);
            copy.GetTransform().SetParent(&GetTransform(), true);
            copy.SetActive(false);
            if (auto* listener = copy.Find<IPoolObject>()) listener->OnObjectSpawn();
            queue.emplace_back(copy);
            // With 45 copies the waits fall after the 1st, 21st and 41st, giving batches of 1, 20,
            // 20 and 4.
            if (i % 20 == 0) co_await platform::NextFrame();
        }
        // A taken tag leaves the stored queue untouched, so the earlier pool keeps working.
        if (!PoolDictionary.emplace(pool.Tag, std::move(queue)).second) {
            platform::Log::Error("the pool \"" + pool.Tag +
                                     "\" cannot be made: its tag is already taken; the pools " +
                                     "after it are not made",
                                 GetObject());
            co_return;
        }
    }
}

platform::SceneObject* PoolManager::TakeFromPool(const std::string& tag,
                                                 std::optional<platform::Vec3> position,
                                                 std::optional<platform::Quat> rotation, float lifeTime) {
    // A pool with an ObjectCount of 0 is stored with an empty queue: HasPool is true for it, yet
    // this returns null.
    auto it = PoolDictionary.find(tag);
    if (it == PoolDictionary.end() || it->second.empty()) return nullptr;
    auto& queue = it->second;
    platform::Ref<platform::SceneObject> front = queue.front();
    queue.pop_front();
    platform::SceneObject* copy = front.Get();
    if (copy == nullptr) return nullptr;  // destroyed from outside: it leaves the pool
    // Placed before it is switched on, so that it is not active at its old place.
    if (position) copy->GetTransform().SetPosition(*position);
    if (rotation) copy->GetTransform().SetRotation(*rotation);
    copy->SetActive(true);
    if (auto* listener = copy->Find<IPoolObject>()) listener->OnObjectGet();
    queue.push_back(front);
    StartRoutine(DeactiveObject(lifeTime, front));
    return copy;
}

// Both parameters are taken by value because the routine outlives the call that starts it. The
// copy may be destroyed during the wait, so the reference is resolved only afterwards.
platform::Routine PoolManager::DeactiveObject(float lifeTime, platform::Ref<platform::SceneObject> obj) {
    co_await platform::WaitSeconds(lifeTime);
    platform::SceneObject* copy = obj.Get();
    if (copy == nullptr) co_return;
    if (auto* listener = copy->Find<IPoolObject>()) listener->OnObjectDeactive();
    copy->SetActive(false);
}

}  // namespace jelly

namespace jelly {

void Pool::Describe(platform::RecordBuilder<Pool>& r) {
    r.Field("Tag", &Pool::Tag)
        .Field("ObjectPrefab", &Pool::ObjectPrefab)
        .Field("ObjectCount", &Pool::ObjectCount);
}

}  // namespace jelly

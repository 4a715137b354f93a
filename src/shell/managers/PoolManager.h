#pragma once
/// Ready-made copies of asset templates, made a few per frame at the start of the scene and handed out
/// by tag for a life time, least recently used first.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/time/Routine.h"
#include "shell/managers/Manager.h"

namespace jelly {

/// What a component on a pooled copy hears of the pool.
class IPoolObject {
public:
    virtual ~IPoolObject() = default;
    /// Once, right after the copy was made (it is switched off).
    virtual void OnObjectSpawn() = 0;
    /// Each time the copy is handed out, placed and switched on.
    virtual void OnObjectGet() = 0;
    /// Each time the copy's life time is over, before it is switched off.
    virtual void OnObjectDeactive() = 0;
};

/// One pool as the scene configures it.
struct Pool {
    std::string Tag;
    /// The asset template the copies are made from.
    platform::Ref<platform::SceneObject> ObjectPrefab;
    int ObjectCount = 0;

    static void Describe(platform::RecordBuilder<Pool>& r);
};

class PoolManager : public Manager<PoolManager> {
public:
    static void Describe(platform::ClassBuilder<PoolManager>& c);

    /// Starts making the pools.
    void OnFirstFrame() override { CreatePools(); }
    /// Makes every pool afresh (earlier copies stay in the scene but are no longer handed out).
    void CreatePools();

    /// Hands out the least recently used copy of the pool `tag`: placed (when a position or rotation is
    /// given), switched on, and switched off again after `lifeTime` seconds. Returns the copy's
    /// component of type T, or null (also when the pool does not exist yet, or is empty).
    template <class T>
    T* GetObjectFromPool(const std::string& tag, std::optional<platform::Vec3> position = {},
                         std::optional<platform::Quat> rotation = {}, float lifeTime = 2.0f);

    /// Whether the pool `tag` is ready to hand out copies.
    bool HasPool(const std::string& tag) const { return PoolDictionary.count(tag) != 0; }

private:
    platform::Routine CretaePoolEnum();
    platform::Routine DeactiveObject(float lifeTime, platform::Ref<platform::SceneObject> obj);
    /// The copy handed out next, moved to the back of its queue; null when there is none.
    platform::SceneObject* TakeFromPool(const std::string& tag, std::optional<platform::Vec3> position,
                                        std::optional<platform::Quat> rotation, float lifeTime);

    // Settings
    std::vector<Pool> Pools;

    // State
    std::map<std::string, std::deque<platform::Ref<platform::SceneObject>>> PoolDictionary;
};

template <class T>
T* PoolManager::GetObjectFromPool(const std::string& tag, std::optional<platform::Vec3> position,
                                  std::optional<platform::Quat> rotation, float lifeTime) {
    platform::SceneObject* copy = TakeFromPool(tag, position, rotation, lifeTime);
    if (copy == nullptr) return nullptr;
    if constexpr (std::is_same_v<T, platform::Transform>) {
        return &copy->GetTransform();
    } else if constexpr (std::is_same_v<T, platform::SceneObject>) {
        return copy;
    } else {
        return copy->Find<T>();
    }
}

}  // namespace jelly

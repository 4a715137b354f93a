#pragma once
/// One resting place for a jelly, in a pipe or in the waiting row. The slot's scene object becomes the
/// parent of the jelly resting there.

#include <vector>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/time/Routine.h"
#include "puzzle/Jelly.h"

namespace jelly {

class Slot : public platform::Component {
public:
    /// The jelly that occupies the slot; none while it is free.
    platform::Ref<Jelly> MyObject;
    /// The routine carrying `MyObject` in, hosted by whoever put it there; finished once it has arrived.
    platform::RoutineHandle Arrival;

    static void Describe(platform::ClassBuilder<Slot>&);

    /// Whether a jelly occupies the slot; a jelly that has left the scene leaves it free.
    bool IsFull() const { return static_cast<bool>(MyObject); }

    /// The first slot of `slots`, in order, that is set and free; null when there is none.
    static Slot* FirstFree(const std::vector<platform::Ref<Slot>>& slots) {
        for (const platform::Ref<Slot>& slot : slots) {
            if (slot && !slot->IsFull()) return slot.Get();
        }
        return nullptr;
    }
};

}  // namespace jelly

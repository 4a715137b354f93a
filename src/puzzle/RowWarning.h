#pragma once
/// Warns before the waiting row runs out. While one waiting slot is left, the row's warning flashes;
/// when a drop finds no room at all, the no-room flash and message show at once, with the no-room sound
/// (the fail check still decides 2.5 s later whether the level is lost).

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "shell/Pulse.h"

namespace jelly {

class RowWarning : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<RowWarning>& c);

    /// Subscribes to the no-room callback of `SlotManager`.
    void OnFirstFrame() override;
    void OnEveryFrame() override;
    /// A drop found no room: the no-room flash and message show, and the sound plays.
    void OnNoRoom();

    bool IsWarning() const;
    bool IsShowingNoRoom() const;

    /// Free waiting slots of `SlotManager` now.
    static int FreeSlots();

private:
    // Settings
    /// Flashes while exactly one waiting slot is free.
    platform::Ref<Pulse> LastSlotFlash;
    /// Flashes, with `NoRoomMessage`, for `NoRoomTime` seconds after a drop that found no room.
    platform::Ref<Pulse> NoRoomFlash;
    platform::Ref<platform::SceneObject> NoRoomMessage;
    float NoRoomTime = 2.5f;

    // State
    double noRoomUntil = -1;
    double soundAt = -1;
};

}  // namespace jelly

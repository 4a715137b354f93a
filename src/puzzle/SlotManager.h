#pragma once
/// The puzzle's rules: the queue of pipes with the current one in front, the drop zone (a trigger volume
/// on this object), the row of waiting slots, and the win and the fail.

#include <vector>

#include "platform/core/objects/CallbackList.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/time/Routine.h"
#include "puzzle/Pipe.h"
#include "puzzle/Slot.h"
#include "shell/managers/Manager.h"

namespace jelly {

class Jelly;

class SlotManager : public Manager<SlotManager> {
public:
    /// The waiting slots, filled in order.
    std::vector<platform::Ref<Slot>> Slots;
    /// The waypoints on the way to a waiting slot; the first two are used.
    std::vector<platform::Ref<platform::Transform>> pipePoints;
    /// Raised each time a jelly has been put into a waiting slot.
    platform::CallbackList OnSetlledAnyJellyToSlot;
    /// Raised each time a jelly in the drop zone finds neither room in the current pipe nor a free waiting
    /// slot, when its fail check starts.
    platform::CallbackList OnNoRoom;
    /// When set, a jelly in the player's hand is not taken as it touches the drop zone but when it is let
    /// go over it, so the player can still pull it back; once let go it counts as before, up to its
    /// `Unselect`. Off, the zone takes a held jelly at its first touch.
    bool TakeOnRelease = false;
    /// When set, a pipe waiting in the queue is drawn only while its place lies wholly on the screen, so
    /// that none shows cut off by the screen's edge; the queue's preview tells the others.
    bool HideOffScreen = false;

    static void Describe(platform::ClassBuilder<SlotManager>& c);

    /// Lines up the pipes, rightmost first, and brings the first one forward.
    void OnFirstFrame() override;
    /// With `HideOffScreen`, shows the waiting pipes whose places are on the screen and hides the others.
    void OnEveryFrame() override;
    /// The drop zone: a held jelly's point entering it places the jelly.
    void OnTriggerEnter(const platform::TriggerInfo& trigger) override;
    /// Puts `j` into the first free waiting slot; false when every one is taken.
    bool SetToEmptySlot(Jelly& j);
    /// The player has just let go of `j`: with `TakeOnRelease`, the zone takes it if it lies over the zone.
    void LetGo(Jelly& j);
    /// Whether a ball of radius `radius` at `point` reaches into the drop zone's volume.
    bool InZone(platform::Vec3 point, float radius = 0) const;
    /// Whether a point of `j` reaches into the drop zone.
    bool IsOverZone(const Jelly& j) const;

    /// Whether the last drop can be taken back now: it placed its jelly (in the current pipe or a waiting
    /// slot), the jelly is still where the drop put it, that pipe has not begun to leave, play is on and
    /// no jelly is in the player's hand. Each drop can be taken back once.
    bool CanUndo() const;
    /// Takes the last drop back: the jelly leaves its place (the pipe counts one less; a pipe that the
    /// drop filled stays instead of leaving) and floats back to its own place in the field. False, with
    /// nothing changed, when `CanUndo` is false.
    bool UndoLastDrop();

    /// The queue, front first, and the index of the current pipe in it.
    const std::vector<platform::Ref<Pipe>>& GetPipes() const { return Pipes; }
    int GetCurrentPipeIndex() const { return currentPipeIndex; }
    Pipe* GetCurrentPipe() const;
    /// The jellies the drop zone has taken in this level (into a pipe or a waiting slot).
    int DropsMade() const { return dropsMade_; }

    // Queue places (world units), times (seconds) and the current pipe's tilt (degrees).
    static constexpr platform::Vec3 kFrontPlace{0, 5.5f, 0};
    static constexpr float kQueueSpacing = 2.5f;
    static constexpr float kQueueRise = 1.75f;
    static constexpr platform::Vec3 kLeavingPlace{10, 5.5f, 0};
    static constexpr platform::Vec3 kCurrentTilt{10, 0, 0};
    static constexpr float kSlideTime = 0.5f;
    static constexpr float kLeaveDelay = 1.5f;
    static constexpr float kRemoveDelay = 0.1f;
    static constexpr float kStepPause = 0.25f;
    static constexpr float kFailFirstWait = 1.5f;
    static constexpr float kFailSecondWait = 1.0f;

    /// Where the pipe `k` places behind the current one stands.
    static platform::Vec3 QueuePlace(int k);
    /// Where the pipe `k` places behind the current one stands in this queue's layout: `QueuePlace`
    /// moved by the queue's origin, with its own rise of the waiting places over the front one.
    platform::Vec3 PlaceOf(int k) const;
    /// Moves the whole queue by `origin` and sets how far the waiting places stand above the front one;
    /// the pipes slide to their new places. The queue of the rules is at origin 0 with `kQueueRise`.
    void SetQueueLayout(platform::Vec3 origin, float rise);
    platform::Vec3 GetQueueOrigin() const { return queueOrigin; }
    /// Whether a pipe standing at `place` lies wholly within the screen through the main camera.
    static bool PlaceOnScreen(platform::Vec3 place);

    // A pipe's reach around its place (world units): half its width, its foot and the top of its cap.
    static constexpr float kPipeHalfWidth = 0.75f;
    static constexpr float kPipeFoot = 1.65f;
    static constexpr float kPipeTop = 2.0f;

private:
    void GetNextPipe();
    void UpdatePipePoints();
    platform::Routine MoveToJelly(platform::Ref<Jelly> j, platform::Ref<platform::Transform> emptySlot);
    platform::Routine CheckFail(platform::Ref<Jelly> j);
    /// Offers `j` to the current pipe; schedules the queue's advance when that fills it.
    bool OfferToCurrentPipe(Jelly& j);
    /// The drop zone takes `j`: into the current pipe, else a waiting slot, else a fail check starts.
    void TakeFromZone(Jelly& j);

    /// The last drop that placed a jelly, as far as it can be taken back.
    struct Drop {
        platform::Ref<Jelly> jelly;
        /// The place it took, and the pipe of that place (none for a waiting slot).
        platform::Ref<Slot> slot;
        platform::Ref<Pipe> pipe;
        /// Where the jelly's root object stood before: its parent and world placement.
        platform::Ref<platform::Transform> parent;
        platform::Vec3 position{0};
        platform::Quat rotation{1, 0, 0, 0};
    };
    Drop lastDrop_;
    /// Switches the renderers of the queue's pipe `index` off, or back on those it switched off.
    void ShowPipe(size_t index, bool shown);

    // State
    platform::Vec3 queueOrigin{0, 0, 0};
    float queueRise = kQueueRise;
    int currentPipeIndex = 0;
    int dropsMade_ = 0;
    std::vector<platform::Ref<Pipe>> Pipes;
    /// For each pipe of the queue, the renderers that `HideOffScreen` has switched off; empty: shown.
    std::vector<std::vector<platform::Ref<platform::Component>>> hiddenParts;
};

}  // namespace jelly

#pragma once
/// Shows where a dragged jelly is going. While the player holds a jelly, the drop zone glows in the
/// jelly's colour; when the jelly fits the current pipe, that pipe's glow (its child object named
/// `PipeGlowName`) lights up too, and when it will go to the waiting row instead, the row glows.
/// With `WarnNoRoom`, a held jelly that would find neither the pipe nor a free waiting slot is shown
/// for what its drop would do: the zone glows in `NoRoomColor` instead of the jelly's colour, the row
/// does not glow, and `NoRoomText` shows beside the zone while the jelly is held.

#include <string>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "shell/Pulse.h"

namespace jelly {

class Jelly;
class Pipe;

class DropGuide : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<DropGuide>& c);

    void OnEveryFrame() override;

    /// Where the held jelly would go if it reached the drop zone now: none held, the current pipe, a
    /// free waiting slot, or neither while the current pipe stays (the drop starts the fail check, and
    /// nothing in the field makes room before it ends). While the current pipe is full and about to
    /// leave, the queue's advance may still free a slot, and a jelly with no room shows as `Row`.
    enum class Target { None, Pipe, Row, NoRoom };
    Target GetTarget() const { return target; }
    /// The zone's tint for a held jelly with no room anywhere, and whether it is shown so.
    platform::Color GetNoRoomColor() const { return NoRoomColor; }
    bool WarnsOfNoRoom() const { return WarnNoRoom; }

private:
    void Light(Target next, Jelly* jelly, Pipe* pipe);
    platform::SceneObject* GlowOf(Pipe& pipe) const;

    // Settings
    /// The drop zone's glow, tinted with the held jelly's colour.
    platform::Ref<Pulse> ZoneGlow;
    /// The glow over the waiting row.
    platform::Ref<Pulse> RowGlow;
    /// The name of the glowing child object of each pipe.
    std::string PipeGlowName = "Glow";
    /// How opaque the zone's tint is at its brightest.
    float ZoneAlpha = 0.45f;
    /// Whether a held jelly with no room anywhere is shown as such; off, it is shown as one going to
    /// the row.
    bool WarnNoRoom = false;
    /// The zone's tint for such a jelly (its opacity is `ZoneAlpha`'s).
    platform::Color NoRoomColor{0.92f, 0.12f, 0.16f, 1};
    /// Shown while such a jelly is held.
    platform::Ref<platform::SceneObject> NoRoomText;

    // State
    Target target = Target::None;
    platform::Ref<platform::SceneObject> litPipeGlow;
    platform::Ref<Jelly> tintedFor;
    bool tintWarns = false;
};

}  // namespace jelly

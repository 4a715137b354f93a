#pragma once
/// Shows where a dragged jelly is going. While the player holds a jelly, the drop zone glows in the
/// jelly's colour; when the jelly fits the current pipe, that pipe's glow (its child object named
/// `PipeGlowName`) lights up too, and when it will go to the waiting row instead, the row glows.

#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "shell/Pulse.h"

namespace jelly {

class Jelly;
class Pipe;

class DropGuide : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<DropGuide>& c);

    void OnEveryFrame() override;

    /// Where the held jelly would go if it reached the drop zone now.
    enum class Target { None, Pipe, Row };
    Target GetTarget() const { return target; }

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

    // State
    Target target = Target::None;
    platform::Ref<platform::SceneObject> litPipeGlow;
    platform::Ref<Jelly> tintedFor;
};

}  // namespace jelly

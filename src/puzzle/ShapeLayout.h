#pragma once
/// Arranges the play field's surroundings for the window's shape. A tall window keeps the scene as it
/// was made: the waiting row, the pipes and the drop zone stacked above the field of jellies. A wide one
/// sets them beside each other, so the field need not share the screen's height with them: the objects
/// of `AboveField` move to stand over the field (their offsets from where the scene put them, plus the
/// middle of the field's top edge), and the objects of `BesideField` with the pipe queue move together
/// to the left of both, centred on them upright. The camera's framing then takes in the rectangle
/// `WideAreaMin`–`WideAreaMax` (the beside group's, in the scene's own places) moved with that group.
/// It arranges again whenever the window turns between tall and wide.

#include <string>
#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "shell/CameraFraming.h"

namespace jelly {

class ShapeLayout : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<ShapeLayout>& c);

    void OnEveryFrame() override;
    /// Arranges for a wide window, or back to the scene's own arrangement.
    void Arrange(bool wide);

    bool IsWide() const { return arranged == 1; }
    /// How far the beside group and the queue stand from the scene's places.
    platform::Vec3 GetShift() const { return shift; }

private:
    struct Placed {
        platform::Ref<platform::SceneObject> object;
        platform::Vec3 home;
        platform::Vec3 offset;
    };
    void Remember();

    // Settings
    platform::Ref<CameraFraming> Framing;
    /// The field's jellies are the objects of this tag, each grown by `FieldPadding`.
    std::string FieldTag = "JellyPoint";
    float FieldPadding = 0.6f;
    /// Objects set over the field in a wide window, and their offsets from the middle of its top edge.
    std::vector<platform::Ref<platform::SceneObject>> AboveField;
    std::vector<platform::Vec3> AboveOffsets;
    /// How much room the objects over the field take: their width and their height above its top.
    platform::Vec2 AboveSize{0, 0};
    /// Objects moved with the queue to the left of the field in a wide window, each further moved by
    /// its offset in `BesideOffsets` (none: 0).
    std::vector<platform::Ref<platform::SceneObject>> BesideField;
    std::vector<platform::Vec3> BesideOffsets;
    /// The beside group's rectangle in the scene's places, offsets applied.
    platform::Vec2 WideAreaMin{-4, 2};
    platform::Vec2 WideAreaMax{4, 9};
    /// How far the waiting pipes stand above the front one in a wide window.
    float WideQueueRise = 0;
    /// The room between the beside group and the field.
    float Gap = 0.3f;

    // State
    int arranged = -1;  ///< -1 not yet, 0 tall, 1 wide
    bool remembered = false;
    std::vector<Placed> above;
    std::vector<Placed> beside;
    platform::Vec2 fieldMin{0, 0};
    platform::Vec2 fieldMax{0, 0};
    platform::Vec2 tallAreaMin{0, 0};
    platform::Vec2 tallAreaMax{0, 0};
    platform::Vec3 shift{0, 0, 0};
};

}  // namespace jelly

#pragma once
/// One candy of the candy sample's board: a coloured piece on a 2D box collider, tagged "Candy". The
/// player presses on it and swipes; on the release the candy swaps places with its neighbour in the
/// swipe's direction, snapped to one axis, and both slides end with a match check at their new places.

#include <array>
#include <cstdint>
#include <utility>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/time/Routine.h"

namespace QUORVANT::TUTORIAL_SYSTEM::Samples {

class Candy : public platform::Component {
public:
    /// The candy's colour; matches compare it and nothing else.
    enum class CandyType : int32_t { None = 0, Blue = 1, Red = 2, Green = 3, Purple = 4 };

    // Settings
    /// Set in the candy's template.
    CandyType MyCandyType = CandyType::None;

    static void Describe(platform::ClassBuilder<Candy>& c);

    /// Switches the candy's 2D box collider off now, so later ray casts pass it, and destroys its scene
    /// object one second later.
    void DestroyMe();

    /// Keeps where the pointer went down, in pixels.
    void OnPointerPress() override;
    /// Swipes in the direction from the press to the release, wherever the pointer came up.
    void OnPointerRelease() override;

    /// The tag every candy's object carries; match checks and the swap's probe look for it.
    static constexpr const char* kTag = "Candy";

private:
    /// Screen position of the pointer when it went down on this candy, in pixels.
    platform::Vec2 startPos{0, 0};

    /// Snaps `direction` to one axis and swaps with the candy found that way, if any.
    void Move(platform::Vec2 direction);
    /// What the probe for a neighbour from `start` along `direction` meets first, within its reach:
    /// a collider covering `start`, else the nearest one the ray runs into; never the candy's own.
    platform::SceneObject* Probe(platform::Vec2 start, platform::Vec2 direction) const;
    /// Slides `transform` to `target` over about 0.2 s, then asks the candy manager for a match check
    /// at the target's place.
    platform::Routine MoveToPos(platform::Ref<platform::Transform> transform, platform::Vec3 target);
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples

template <>
struct platform::EnumNames<QUORVANT::TUTORIAL_SYSTEM::Samples::Candy::CandyType> {
    using E = QUORVANT::TUTORIAL_SYSTEM::Samples::Candy::CandyType;
    static constexpr std::array<std::pair<E, const char*>, 5> values = {
        {{E::None, "None"}, {E::Blue, "Blue"}, {E::Red, "Red"}, {E::Green, "Green"}, {E::Purple, "Purple"}}};
};

#pragma once
/// Brings a card of the interface in each time it is switched on: it grows from a smaller size past its
/// own and settles back, while the pictures and texts below it fade in. For the win and lose cards.

#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"

namespace jelly {

class CardEntrance : public platform::Component {
public:
    // Settings
    /// Seconds from the first glimpse to rest.
    float Duration = 0.45f;
    /// Seconds after the switch-on before the card starts to come in (it is invisible meanwhile).
    float Delay = 0;
    /// The scale it starts from, as a share of its own.
    float FromScale = 0.5f;
    /// How far past its own size it swells on the way (0.08: 8 %).
    float Overshoot = 0.08f;

    static void Describe(platform::ClassBuilder<CardEntrance>& c);

    void OnSetUp() override;
    void OnSwitchedOn() override;
    /// Leaves the card at rest, whole and opaque.
    void OnSwitchedOff() override;

    /// The scale, as a share of the card's own, at `t` (0 to 1) of the way in.
    static float ScaleAt(float t, float fromScale, float overshoot);
    /// Whether the card is still coming in.
    bool IsEntering() const;

private:
    void Show(float t);

    template <class T>
    struct Faded {
        platform::Ref<T> component;
        float alpha;
    };

    // State
    platform::Vec3 baseScale{1, 1, 1};
    std::vector<Faded<platform::ScreenImage>> images;
    std::vector<Faded<platform::ScreenText>> texts;
    platform::TweenHandle tween;
    double startedAt = 0;
};

}  // namespace jelly

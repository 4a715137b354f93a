#pragma once
/// A help for players who tell colours apart poorly: each colour's jellies and pipes carry a symbol of
/// their own (`VisualManager`'s table), shown while the stored setting "shapes" is on and hidden while
/// it is off, read again every frame so the title screen's switch takes effect at once.
///
/// It sits on the jelly's or the pipe's object, beside the `Jelly` or `Pipe` whose colour it reads; the
/// symbol is a picture on a child object (`Mark`), switched off in the template. On a jelly the symbol
/// rides on the top of its drawn body (`OnFace`); on a pipe it stays where the template puts it.

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/render/SpriteRenderer.h"

namespace jelly {

class ColorShape : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<ColorShape>& c);

    /// After the jelly's skin is rebuilt for the frame, so the symbol sits on the body as drawn.
    void OnAfterEveryFrame() override;

    /// Whether the symbol shows now.
    bool IsShown() const;
    platform::SpriteRenderer* GetMark() const { return Mark.Get(); }

    /// How far in front of the body's top the symbol stands, towards the camera.
    static constexpr float kLift = 0.02f;

private:
    // Settings
    platform::Ref<platform::SpriteRenderer> Mark;
    bool OnFace = false;
};

}  // namespace jelly

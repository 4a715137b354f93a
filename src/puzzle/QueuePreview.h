#pragma once
/// Shows the rest of the pipe queue where the queue itself runs off the screen: one mark per pipe in
/// the colour of that pipe, in queue order, for the pipes whose place lies outside the camera's view,
/// and "+N" for those beyond the marks. With `FromNext` the marks start at the pipe right behind the
/// current one, wherever the queue shows it.

#include <vector>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"

namespace jelly {

class QueuePreview : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<QueuePreview>& c);

    void OnEveryFrame() override;

    /// The first place behind the current pipe whose pipe is not wholly on the screen (the camera's view
    /// of the queue's places); at least 1.
    static int FirstHiddenPlace();
    /// How many marks show now.
    int ShownCount() const { return shown; }
    /// Whether the marks start at the next pipe.
    bool StartsAtNext() const { return FromNext; }

private:
    // Settings
    std::vector<platform::Ref<platform::MeshRenderer>> Marks;
    platform::Ref<platform::WorldText> MoreText;
    /// Shown while any mark is.
    platform::Ref<platform::SceneObject> Title;
    /// The marks start at the next pipe instead of the first one off the screen.
    bool FromNext = false;

    // State
    int shown = 0;
    int shownFrom = -1;
    int shownMore = -1;
};

}  // namespace jelly
